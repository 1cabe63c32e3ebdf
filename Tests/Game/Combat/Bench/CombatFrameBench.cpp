/*
 * Measures what one combat step costs in a crowded level that is kept at a steady size. BusyLevel
 * builds the scene once, then BM_CombatFrame steps it repeatedly, with InstructionCounter running
 * only around the step. After each step the bullet list is refilled with timing paused, so later
 * frames carry the same load as the first. The result is an average of instructions per frame, or
 * a hint to use callgrind when no counter can be opened.
 */
#include "Game/Combat/PZBullet.h"
#include "Tests/Support/CombatWorld.h"

#include <benchmark/benchmark.h>
#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstring>

namespace
{
// Counts the instructions this process runs in user space while enabled;
// unavailable (fd -1) where the machine offers no hardware counter.
class InstructionCounter
{
public:
    InstructionCounter()
    {
        perf_event_attr attr;
        // The kernel checks fields it does not expect to be set, so stack garbage here could make
        // the open fail.
        std::memset(&attr, 0, sizeof(attr));
        attr.size = sizeof(attr);
        attr.type = PERF_TYPE_HARDWARE;
        attr.config = PERF_COUNT_HW_INSTRUCTIONS;
        attr.disabled = 1;
        attr.exclude_kernel = 1;
        attr.exclude_hv = 1;
        mFd = static_cast<int>(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
    }
    ~InstructionCounter()
    {
        if (mFd >= 0)
            close(mFd);
    }
    bool available() const { return mFd >= 0; }
    void start()
    {
        // The count is cumulative, so without this reset each stop() would return earlier frames
        // again and the caller's sum would grow too fast.
        ioctl(mFd, PERF_EVENT_IOC_RESET, 0);
        ioctl(mFd, PERF_EVENT_IOC_ENABLE, 0);
    }
    long long stop()
    {
        ioctl(mFd, PERF_EVENT_IOC_DISABLE, 0);
        long long count = 0;
        if (read(mFd, &count, sizeof(count)) != sizeof(count))
            return 0;
        return count;
    }

private:
    int mFd = -1;
};

// The figure repeats under callgrind: valgrind --tool=callgrind --collect-atstart=no
// bench_Game_Combat, then divide the collected instructions by the frames printed.

// A level in full swing: 1,000 enemies spread along a 4,000 px route,
// 100 towers beside it and 500 homing bullets in flight.
struct BusyLevel
{
    BusyLevel() : world({0.0f, 300.0f}, {4000.0f, 300.0f})
    {
        zv::PZProto& unit = world.addRow(5);
        unit.health = 1e9f; // nobody dies: the frame stays the same size
        unit.speed = 5.0f;
        unit.cost = 1.0f;
        zv::PZProto& tower = world.addRow(10000);
        tower.r = 300.0f;
        tower.strength = 1.0f;
        tower.cooldown = 1.0f;
        tower.speed = 40.0f;
        tower.aimed = true;
        tower.ammoid = 2101;
        world.addRow(2101).r = 40.0f;
        for (int i = 0; i < 1000; ++i)
        {
            zv::PZEnemy& enemy = world.spawnAt(5, {0.0f, 300.0f});
            // The foremost enemy starts at 999 / 1100, about 3,633 px along. At 5 px a second it
            // gains only 25 px in the 300 frames, so it stays well short of the end.
            enemy.routeFraction = static_cast<float>(i) / 1100.0f;
            enemy.position = enemy.aim = zv::routePositionAt(world.samples, enemy.routeFraction);
        }
        for (int i = 0; i < 100; ++i)
            towers.push_back(&world.buildTower(tower, {20.0f + 40.0f * static_cast<float>(i), 380.0f}));
        topUpBullets();
    }

    void topUpBullets()
    {
        auto& enemies = world.combat.waves.enemies;
        // Starting at the current size adds only what is missing. With 480 left, i runs from 480
        // to 499, giving towers 80 to 99 and enemies 960 to 998. Neither list may be empty, as
        // both sizes are divisors.
        for (size_t i = world.combat.bullets.bullets.size(); i < 500; ++i)
        {
            zv::PZTower& shooter = *towers[i % towers.size()];
            zv::PZEnemy& target = *enemies[(i * 2) % enemies.size()];
            auto bullet = std::make_unique<zv::PZBullet>(world.combat, shooter, target);
            // Starting 200 px away at 40 px a second leaves about five seconds of flight.
            bullet->position = {target.aim.x, target.aim.y + 200.0f};
            world.combat.bullets.add(world.combat, std::move(bullet));
        }
    }

    test::CombatWorld world;
    std::vector<zv::PZTower*> towers;
};

void BM_CombatFrame(benchmark::State& state)
{
    BusyLevel level;
    InstructionCounter counter;
    long long instructions = 0;
    long long frames = 0;
    for (auto _ : state)
    {
        if (counter.available())
            counter.start();
        // The toggle flips collection, so the pair must enclose just the step, and collection must
        // be off at the start or everything but the step is counted.
        CALLGRIND_TOGGLE_COLLECT;
        level.world.combat.step(1.0f / 60.0f, 1.0f / 60.0f);
        CALLGRIND_TOGGLE_COLLECT;
        if (counter.available())
            instructions += counter.stop();
        ++frames;
        state.PauseTiming();
        level.topUpBullets();
        state.ResumeTiming();
    }
    state.counters["enemies"] = static_cast<double>(level.world.combat.waves.enemies.size());
    state.counters["bullets"] = static_cast<double>(level.world.combat.bullets.bullets.size());
    if (counter.available() && frames > 0)
    {
        const double perFrame = static_cast<double>(instructions) / static_cast<double>(frames);
        state.counters["instructions_per_frame"] = perFrame;
        std::printf("combat frame: %.0f instructions (goal: under 2,000,000)\n", perFrame);
    }
    else
        std::printf("combat frame: no hardware instruction counter here; under callgrind with\n"
                    "--collect-atstart=no the collected instructions / %lld frames are the figure\n",
                    frames);
}
// A fixed count makes each run cover the same five simulated seconds; otherwise the library would
// pick its own.
BENCHMARK(BM_CombatFrame)->Iterations(300)->Unit(benchmark::kMicrosecond);
}
