#pragma once
// The program's command line: moraven [--help | --version] [FILE]...
#include <string>
#include <vector>

struct CommandLine {
    bool help = false;
    bool version = false;
    // The first option the program does not know; empty when there is none.
    std::string unknownOption;
    // The FILE arguments in their order, as the exact bytes given; "--" ends
    // the options, so a name may begin with '-'.
    std::vector<std::string> files;
};

// The arguments after the program's name.
CommandLine ReadCommandLine(const std::vector<std::string>& arguments);

std::string HelpText();
std::string VersionText();

// The toolkit takes its own options (-platform, -reverse, -stylesheet X, …) out
// of the arguments it is given, wherever they stand, and ends the program on
// some it cannot use; it does not know "--". So it is given only what stands
// before "--": what follows is names, every one of them.
class ToolkitArguments {
public:
    ToolkitArguments(int argc, char** argv);
    // For QApplication, which keeps both and takes its options out of them.
    int& Count() { return count_; }
    char** Values() { return values_.data(); }
    // What the toolkit left, then "--" and the names after it, null-ended:
    // the arguments for TakeCommandLine.
    std::vector<char*> Remaining() const;

private:
    int count_ = 0;
    std::vector<char*> values_;
    std::vector<char*> names_;
};

// Before the window system is reached, so that they work in a plain terminal:
// answers --help and --version on standard output and returns the exit status
// for them; -1 when the program is to start.
int AnswerInTerminal(int argc, char** argv);

// Once the toolkit has taken its own options out of argv: names the desktop
// entry the windows belong to; reports an unknown option on standard error
// and returns exit status 2; otherwise returns -1 with the FILE arguments in
// files, made absolute against the current directory. Call it before the forms
// read their settings, which moves the current directory.
int TakeCommandLine(int argc, char** argv, std::vector<std::string>& files);

// The files join the job list (ren/open_files.h) as soon as the loop runs.
void OpenWhenRunning(std::vector<std::string> files);

// What a run killed part-way left (empty placeholders under frames' names, a
// partial copy's temporary) goes as soon as the loop runs, and one box says so.
void ClearKilledRunWhenRunning();
