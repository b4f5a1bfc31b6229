#pragma once

// The application: prepares the network library, then runs the main window modally; the process lives as
// long as that window.
class CTarvikApp
{
public:
    CTarvikApp(int& argc, char** argv);
    CTarvikApp(const CTarvikApp&) = delete;
    CTarvikApp& operator=(const CTarvikApp&) = delete;

    int Run();

private:
    int& m_argc;
    char** m_argv;
};
