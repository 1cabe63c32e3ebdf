#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace app
{
struct MonitorInfo
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // The part of the display that windows may use (without task bars).
    int workX = 0;
    int workY = 0;
    int workWidth = 0;
    int workHeight = 0;
    bool primary = false;
};

// The displays, in the system's order.
class MonitorList
{
public:
    // Refills the list; false when the system could not list the displays.
    bool Enumerate();
    // Replaces the list with displays known otherwise (tests lay out on them).
    void Assign(std::vector<MonitorInfo> monitors) { mMonitors = std::move(monitors); }
    size_t GetCount() const { return mMonitors.size(); }
    // Null when out of range.
    const MonitorInfo* Get(size_t index) const;
    // The first display flagged primary, else the first one; null when empty.
    const MonitorInfo* GetLayoutDisplay() const;

private:
    std::vector<MonitorInfo> mMonitors;
};
}
