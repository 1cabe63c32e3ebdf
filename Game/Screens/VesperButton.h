#pragma once

// The themed push button and the two-state switch of the game's dialogs:
// pictures of a layer document whose hover picture fades in; a pressed
// button shrinks a little, a hovered switch grows a little. Each is the
// control layer, the widget and its own mediator at once.

#include "Core/Gui/GameControl.h"
#include "Core/Widget/Button.h"

#include <initializer_list>
#include <string>

namespace file
{
class ImageContainer;
}

namespace zv
{
class VesperButton : public gui::GameControl, public widget::Button, public widget::ButtonMediator
{
public:
    VesperButton() = default;

    widget::TypeId GetTypeId() const override { return ClassTypeId(); }
    static widget::TypeId& ClassTypeId();

    // Picture 0 the inactive one, 1 the hover one, the back picture behind
    // them; the first failure is returned.
    LWResultEnum init(file::ImageContainer* container, const std::wstring& inactiveName,
                      const std::wstring& activeName, const std::wstring& backName);

    // The hit shape follows the picture in front.
    LWResultEnum SetState(int state) override { return setState(state); }
    LWResultEnum Update(float dt) override
    {
        update(dt);
        return LWResultEnum::Ok;
    }
    virtual LWResultEnum setState(int state);
    virtual void update(float dt);

    float getHoverProgress() const { return mHover; }
    float getPressProgress() const { return mPress; }

protected:
    // Attaches the mediator, takes the control as the widget's layer and
    // reads the pictures in table order, then the back picture.
    LWResultEnum initPictures(file::ImageContainer* container, std::initializer_list<std::wstring> pictures,
                              const std::wstring& backName);
    // The normal picture answers the pointer in the normal state, the hover
    // picture in the others.
    void followState(int state, int normalPicture, int hoverPicture);
    void setAlpha(int index, float alpha);
    void setScale(float scale);

    float mHover = 0.0f;
    float mPress = 0.0f;
};

// One of a radio pair: picture 0 shows while selected (and only traps the
// pointer), picture 1 while not, picture 2 fades in on hover. A selected
// switch cannot be clicked.
class VesperSwitchButton : public VesperButton
{
public:
    widget::TypeId GetTypeId() const override { return ClassTypeId(); }
    static widget::TypeId& ClassTypeId();

    LWResultEnum init(file::ImageContainer* container, const std::wstring& selectedName,
                      const std::wstring& unselectedName, const std::wstring& activeName,
                      const std::wstring& backName);
    void setSelected(bool selected);
    bool isSelected() const { return mSelected; }

    LWResultEnum setState(int state) override;
    void update(float dt) override;

    float getSelectionProgress() const { return mSelection; }

private:
    bool mSelected = false;
    float mSelection = 0.0f;
};
}
