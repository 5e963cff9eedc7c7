#pragma once
// Library-wide control of the network client.

namespace mc {

class MCLibaray {
public:
    // Stops and joins the network thread and deletes its task; the next client starts a new one.
    // Only for a process that has no client left.
    static void pugeMcLibaray();
};

}  // namespace mc
