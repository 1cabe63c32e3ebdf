/*
 * Starts the program: it records the command line, passes everything after the program name to the
 * application, then initialises and runs it, and a failed initialisation returns its own code as
 * the exit code.
 */
#include "Core/App/Application.h"
#include "Platform/Win32/Process.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    win32::SetCommandLine(argc, argv);
    const std::vector<std::wstring>& commandLine = win32::GetCommandLineArguments();
    std::vector<std::wstring> arguments;
    // With fewer than two entries there is nothing to pass on, and begin() + 1 would be invalid
    // for an empty list.
    if (commandLine.size() >= 2)
        arguments.assign(commandLine.begin() + 1, commandLine.end());

    app::Application* application = app::Application::Instance();
    application->Arguments().swap(arguments);

    LWResultEnum started = application->PlatformInit();
    if (Failed(started))
        return static_cast<int>(started);
    (void)application->RunApplication(); // a failed start-up sets the exit code
    return application->GetExitCode();
}
