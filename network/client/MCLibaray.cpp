/*
 * Forwards the library-wide shutdown to the purge of the shared network task.
 */
#include "network/client/MCLibaray.h"

#include "network/client/MCAsyncNobTask.h"

namespace mc {

void MCLibaray::pugeMcLibaray() {
    MCAsyncNobTask::purgeSharedAsyncNobTask();
}

}  // namespace mc
