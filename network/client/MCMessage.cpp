/*
 * Constructors and destructor are defined here because unique_ptr needs CBuffer and TTRqvChannel
 * complete to delete them.
 */
#include "network/client/MCMessage.h"

#include "network/client/TTRqvChannel.h"
#include "network/util/CBuffer.h"

MCMessage::MCMessage() = default;

MCMessage::MCMessage(int t, int a1, int a2, void* obj) : type(t), arg1(a1), arg2(a2), object(obj) {}

MCMessage::~MCMessage() = default;
