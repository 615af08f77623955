#pragma once

namespace brevanto {

// What long work asks of the window while it runs: the busy cursor and turns of the event queue.
class WorkHost {
public:
    virtual ~WorkHost() = default;

    virtual void SetBusyCursor(bool busy) = 0;

    // Lets the event queue run; excludeUserInput keeps clicks and keys queued.
    virtual void ProcessEvents(bool excludeUserInput) = 0;
};

} // namespace brevanto
