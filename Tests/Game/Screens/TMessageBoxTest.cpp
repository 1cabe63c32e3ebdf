/*
 * Tests the message box with one button and with two. open() shows a box whose callback adds the
 * confirmed action to a list; the tests check where buttons and labels lie, click a button and
 * expect the root board on top of the dialog stack again. The click runs the callback, and the
 * stack is looked at after one more step.
 */
#include "Core/Layer/TextLayer.h"
#include "Game/Screens/TMessageBox.h"
#include "Game/Screens/VesperButton.h"
#include "Tests/Game/Screens/DialogFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace zv::test
{
namespace
{
class TMessageBoxTest : public DialogTest
{
protected:
    // The box initialised and shown.
    TMessageBox& open(const std::wstring& action)
    {
        auto box = std::make_unique<TMessageBox>(L"IllegalResolutionMessage", action,
                                                 [this](const std::wstring& confirmed) { actions.push_back(confirmed); });
        EXPECT_EQ(box->Init(), LWResultEnum::Ok);
        EXPECT_EQ(manager().ShowDialog(box.get(), true), LWResultEnum::Ok);
        step(0.0f);
        // The box leaves the unique_ptr here, so the fixture no longer owns or deletes it.
        return *box.release();
    }
    // The place of the dialog's text layer that shows this text.
    static math::Point2 labelAt(TMessageBox& box, const std::wstring& text)
    {
        for (layer::Layer* child : box.GetLayer()->GetChildren())
        {
            auto* label = dynamic_cast<layer::TextLayer*>(child);
            if (label && label->GetText() == text)
                return {label->GetPosition().x, label->GetPosition().y};
        }
        // ASSERT macros cannot be used in a function that returns a value, so the failure is
        // recorded and an empty point returned.
        ADD_FAILURE() << "no label";
        return {};
    }

    std::vector<std::wstring> actions;
};

TEST_F(TMessageBoxTest, WithoutAnActionOneOkButtonInTheMiddleEndsTheBox)
{
    TMessageBox& box = open(L"");
    EXPECT_EQ(box.getSecondButton(), nullptr);
    // 516 is the middle between the two places used with an action: (390 + 642) / 2.
    EXPECT_EQ(originOf(box.getFirstButton()), (math::Point2{516.0f, 535.0f}));
    const math::Point2 label = labelAt(box, L"OK");
    EXPECT_NEAR(label.x, 516.0f, 1.0f);
    EXPECT_NEAR(label.y, 535.0f, 1.0f);
    // The point is not needed: labelAt fails the test if no label has this whole text, line break
    // included.
    labelAt(box, L"This window size does not fit your screen.\nThe game stays in full screen.");

    click(originOf(box.getFirstButton()));
    step(0.0f);
    EXPECT_EQ(manager().Stack().back().frame, mGame->getRootBoard());
    EXPECT_TRUE(actions.empty());
}

TEST_F(TMessageBoxTest, WithAnActionTheLeftButtonConfirmsAfterEndingTheBox)
{
    struct Case
    {
        const char* what;
        bool confirm;
        std::vector<std::wstring> expected;
    };
    const Case cases[] = {{"back", false, {}}, {"confirm", true, {L"restart"}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        actions.clear();
        TMessageBox& box = open(L"restart");
        // The roles change with the number of buttons: a lone first button is OK, but with two the
        // first is Back on the right and the second is OK on the left.
        ASSERT_NE(box.getSecondButton(), nullptr);
        EXPECT_EQ(originOf(box.getSecondButton()), (math::Point2{390.0f, 535.0f}));
        EXPECT_EQ(originOf(box.getFirstButton()), (math::Point2{642.0f, 535.0f}));
        EXPECT_NEAR(labelAt(box, L"OK").x, 390.0f, 1.0f);
        EXPECT_NEAR(labelAt(box, L"Back").x, 642.0f, 1.0f);

        click(originOf(c.confirm ? box.getSecondButton() : box.getFirstButton()));
        EXPECT_EQ(actions, c.expected);
        // Checked before the step that takes the box off the stack; the box is not touched after
        // it.
        EXPECT_TRUE(box.IsDisabled());
        step(0.0f);
        EXPECT_EQ(manager().Stack().back().frame, mGame->getRootBoard());
    }
}
}
}
