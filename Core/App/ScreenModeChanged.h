#pragma once

#include <functional>
#include <vector>

namespace app
{
// The notification raised after a switch between windowed and full-screen
// mode changed the mode; receivers get the new windowed flag.
class ScreenModeChanged
{
public:
    using Receiver = std::function<void(bool windowed)>;

    void AddReceiver(Receiver receiver) { mReceivers.push_back(std::move(receiver)); }
    void Raise(bool windowed) const
    {
        for (const Receiver& receiver : mReceivers)
            receiver(windowed);
    }

private:
    std::vector<Receiver> mReceivers;
};
}
