#pragma once

#include "Core/App/Application.h"

// The application of the Core/App tests: Init returns a scripted result and
// may add a child or finish the application, as the window start-up does.
class TestApplication : public app::Application
{
public:
    LWResultEnum Init() override
    {
        ++mInitCalls;
        if (mChildAtInit)
            LinkChild(*mChildAtInit);
        if (mFinishAtInit)
            Finish();
        return mInitResult;
    }

    LWResultEnum mInitResult = LWResultEnum::Ok;
    base::Task* mChildAtInit = nullptr;
    bool mFinishAtInit = false;
    int mInitCalls = 0;
};

// A fresh application for each test; the previous one is deleted.
TestApplication& FreshApplication();
