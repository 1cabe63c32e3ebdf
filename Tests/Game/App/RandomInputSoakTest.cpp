// The game on a real device over its own data, fed a long deterministic
// stream of random presses, releases, moves, wheel turns, keys and typed
// characters between its frames, over whatever screens the stream reaches.
// It must never fault or stop answering, and the players' store must read
// back whole after every save and after the run, as the next start reads it.
//
// LW_SOAK_EVENTS (default 3000: with seed 1 it reaches the battlefield
// in play and its pause menu) and LW_SOAK_SEED (default 1) make the run
// longer or another one: LW_SOAK_EVENTS=200000 ctest -R Soak.

#include "Tests/Game/App/GameFixture.h"

#include <tinyxml2.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace zv::test
{
namespace
{
unsigned EnvNumber(const char* name, unsigned fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : fallback;
}

// The keys a player reaches (SDL 1.2 numbering): Escape, Return, Space,
// Backspace, Tab, Delete, the arrows, F1 to F12, letters and digits.
std::vector<int> SoakKeys()
{
    std::vector<int> keys = {27, 13, 32, 8, 9, 127, 273, 274, 275, 276};
    for (int key = 282; key <= 293; ++key)
        keys.push_back(key);
    for (int key = 'a'; key <= 'z'; ++key)
        keys.push_back(key);
    for (int key = '0'; key <= '9'; ++key)
        keys.push_back(key);
    return keys;
}

// A deterministic stream of input: the same seed gives the same events on
// every machine (only the generator's raw numbers are used).
class RandomInput
{
public:
    explicit RandomInput(unsigned seed) : mNumbers(seed) {}

    unsigned below(unsigned n) { return static_cast<unsigned>(mNumbers() % n); }
    // Mostly on the canvas, sometimes in the bars beside and beyond it.
    math::Point2 point()
    {
        if (below(10) == 0)
            return {static_cast<float>(below(1600)) - 300.0f, static_cast<float>(below(1000)) - 120.0f};
        return {static_cast<float>(below(1024)), static_cast<float>(below(768))};
    }
    // Near the last point, as a hand moves.
    math::Point2 near(const math::Point2& from)
    {
        return {from.x + static_cast<float>(below(41)) - 20.0f, from.y + static_cast<float>(below(41)) - 20.0f};
    }

private:
    std::mt19937 mNumbers;
};

class RandomInputSoakTest : public GameOnDataTest
{
protected:
    void SetUp() override
    {
        GameOnDataTest::SetUp();
        ASSERT_TRUE(mGame->GetRender()->IsDeviceReady()); // else the frames draw nothing
        ASSERT_EQ(mGame->GetFrameManager()->Update(0.0f), LWResultEnum::Ok);
    }

    // The saved store parses and holds a current profile that it has.
    void ExpectStoreReadsBack(const char* when)
    {
        SCOPED_TRACE(when);
        const std::string text = mFolder.Read("user/profiles.xml");
        tinyxml2::XMLDocument document;
        ASSERT_EQ(document.Parse(text.c_str(), text.size()), tinyxml2::XML_SUCCESS) << text;
        const tinyxml2::XMLElement* root = document.RootElement();
        ASSERT_NE(root, nullptr);
        EXPECT_STREQ(root->Name(), "Profiles");
        EXPECT_NE(root->FirstChildElement("Profile"), nullptr);
        EXPECT_FALSE(mFolder.Exists("user/profiles.xml.bad"));
    }

    void Frame(RandomInput& input)
    {
        static const float kSteps[] = {0.0f, 1.0f / 60.0f, 1.0f / 30.0f, 0.1f, 0.5f};
        ASSERT_EQ(mGame->Frame(kSteps[input.below(5)]), LWResultEnum::Ok);
        if (mSaves->Take() > 0)
            ExpectStoreReadsBack("after a save during the run");
    }
};

TEST_F(RandomInputSoakTest, RandomInputNeverFaultsNorDamagesTheStore)
{
    const unsigned events = EnvNumber("LW_SOAK_EVENTS", 3000);
    RandomInput input(EnvNumber("LW_SOAK_SEED", 1));
    const std::vector<int> keys = SoakKeys();
    math::Point2 at{512.0f, 384.0f};
    for (unsigned event = 0; event < events && !HasFatalFailure(); ++event)
    {
        switch (input.below(12))
        {
        case 0: // a click: press, a little movement, release
        case 1:
        {
            at = input.point();
            const int button = input.below(6) == 0 ? 3 : 1;
            mGame->OnMouseMove(at);
            mGame->OnMouseDown(at, button);
            at = input.near(at);
            mGame->OnMouseDrag(at);
            mGame->OnMouseUp(at, button);
            break;
        }
        case 2: // a press or a release alone
            if (input.below(2) == 0)
                mGame->OnMouseDown(at, 1);
            else
                mGame->OnMouseUp(at, 1);
            break;
        case 3:
        case 4:
        case 5:
            at = input.below(3) == 0 ? input.point() : input.near(at);
            mGame->OnMouseMove(at);
            break;
        case 6:
            mGame->OnMouseWheel(at, static_cast<int>(input.below(7)) - 3);
            break;
        case 7:
        {
            const int key = keys[input.below(static_cast<unsigned>(keys.size()))];
            mGame->OnKeyDown(key);
            mGame->OnKeyUp(key);
            break;
        }
        case 8: // typed text, now and then beyond plain ASCII
            mGame->OnChar(input.below(8) == 0 ? static_cast<wchar_t>(0xA0 + input.below(0x2F00))
                                               : static_cast<wchar_t>(32 + input.below(95)));
            break;
        default:
            Frame(input);
            break;
        }
    }
    ASSERT_FALSE(HasFatalFailure());

    // The store as the game leaves it, then as the next start reads it.
    file::Profiles* store = file::Profiles::Instance();
    const std::vector<std::wstring> names = store->GetProfileNames();
    ASSERT_EQ(store->Save(), LWResultEnum::Ok);
    ExpectStoreReadsBack("after the run");
    mGame.reset();
    store->SetOtherInstanceRunning(true); // saved above
    delete store;
    file::profilesReset = false;
    file::Profiles::Instance()->Load();
    EXPECT_FALSE(file::profilesReset);
    EXPECT_EQ(file::Profiles::Instance()->GetProfileNames(), names);
}
}
}
