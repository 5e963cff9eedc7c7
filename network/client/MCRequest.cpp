/*
 * Frees, copies and classifies REQUEST records, each of which owns its data array.
 */
#include "network/client/MCRequest.h"

#include <cstring>
#include <new>

void EkrClearRequest(REQUEST* request) {
    if (!request) return;
    delete[] request->pData;
    request->pData = nullptr;
}

bool EkrCopyRequest(REQUEST* dst, const REQUEST* src) {
    if (!dst || !src) return false;
    *dst = *src;
    // The struct copy also took src's pointer; it is dropped so that two records never own one
    // array.
    dst->pData = nullptr;
    if (src->nDataLen <= 0 || !src->pData) {
        // A negative length or a missing array becomes an empty record, which counts as success.
        dst->nDataLen = 0;
        return true;
    }
    dst->pData = new (std::nothrow) unsigned char[static_cast<size_t>(src->nDataLen)];
    if (!dst->pData) {
        dst->nDataLen = 0;
        return false;
    }
    std::memcpy(dst->pData, src->pData, static_cast<size_t>(src->nDataLen));
    return true;
}

bool EkrIsConnectionEvent(const REQUEST* request) {
    return request && request->nMsgType == kMCMsgTypeEvent && request->nReserved == kMCConnectionEventMark;
}
