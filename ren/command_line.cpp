/*
 * Reads the program's arguments in two passes. AnswerInTerminal goes through the whole list and
 * can end the program before any window exists; TakeCommandLine reads what is left once the
 * toolkit has taken its own options, and hands the file names on. ToolkitArguments stands between
 * them, splitting the list at "--" and joining it again. Both passes parse with ReadCommandLine
 * and return -1 to let the program go on. The last two functions put their work off until the
 * event loop runs.
 */
#include "ren/command_line.h"

#include "engine/drives.h"
#include "platform/application.h"
#include "ren/open_files.h"
#include "renaming/run_plan.h"
#include "renaming/wording.h"
#include "run/run_journal.h"

#include <QGuiApplication>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>

#if !defined(MORAVEN_VERSION) || !defined(MORAVEN_APP_ID)
#error "the build gives the program's version and application id"
#endif

namespace {

std::vector<std::string> Arguments(int argc, char** argv)
{
    // With argc 0, argv + 1 would lie beyond argv + argc and make an invalid range.
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

}  // namespace

CommandLine ReadCommandLine(const std::vector<std::string>& arguments)
{
    CommandLine line;
    bool options = true;
    for (const std::string& argument : arguments) {
        // Only the first "--" is consumed: "-- --help --" gives two files, "--help" and "--".
        if (options && argument == "--")
            options = false;
        else if (options && (argument == "--help" || argument == "-h"))
            line.help = true;
        else if (options && argument == "--version")
            line.version = true;
        else if (options && argument.size() > 1 && argument[0] == '-') {
            // Parsing goes on after an unknown option, but only the first is kept. A lone "-"
            // fails the size test above and counts as a file.
            if (line.unknownOption.empty())
                line.unknownOption = argument;
        } else
            line.files.push_back(argument);
    }
    return line;
}

std::string HelpText()
{
    return Tr("Command line",
              "Использование: moraven [ПАРАМЕТР]... [ФАЙЛ]...\n"
              "Переименовывает или копирует кадры в пронумерованные имена по маске\n"
              "(shot#### с 1 даёт shot0001, shot0002, …) и переводит время при частоте\n"
              "кадров в номер кадра.\n"
              "\n"
              "Выбор файлов открывается в папке первого ФАЙЛА, и файлы встают в список\n"
              "в данном порядке (по местам, когда отмечено «Сортировать»). Когда список\n"
              "уже не пуст, папка не меняется. Файлы других папок, несуществующие имена\n"
              "и то, что не является обычным файлом, в список не попадают: их называет\n"
              "одно сообщение. Когда Moraven на этом экране уже открыт, файлы уходят\n"
              "в его список, и второе окно не открывается.\n"
              "\n"
              "  -h, --help     показать эту справку и выйти\n"
              "      --version  показать версию и выйти\n"
              "  --             дальше только файлы, даже с «-» в начале имени\n"
              "\n"
              "Понимаются и общие параметры Qt, до «--», например -platform xcb.\n"
              "Настройки хранятся в $XDG_CONFIG_HOME/moraven/renamer.ini\n"
              "(по умолчанию ~/.config/moraven/renamer.ini).\n");
}

std::string VersionText()
{
    return std::string("moraven ") + MORAVEN_VERSION + "\n";
}

ToolkitArguments::ToolkitArguments(int argc, char** argv)
{
    char** const end = argv + argc;
    // The search skips the program's name, and min keeps its start in range when argc is 0. For
    // "moraven -platform xcb -- -a", values_ gets the first three and names_ gets "--" and "-a".
    char** const dashes = std::find_if(argv + std::min(argc, 1), end, [](const char* a) { return std::strcmp(a, "--") == 0; });
    values_.assign(argv, dashes);
    names_.assign(dashes, end);
    // Counted before the null is added, so Count() and Values() agree with each other the way argc
    // and argv do.
    count_ = int(values_.size());
    values_.push_back(nullptr);
}

std::vector<char*> ToolkitArguments::Remaining() const
{
    // Bounded by count_, not by the vector's size: the toolkit lowers count_ through the reference
    // as it removes options, and what lies past it no longer counts.
    std::vector<char*> remaining(values_.begin(), values_.begin() + count_);
    // names_ still starts with "--", so the second parse takes the names after it as files, even
    // "-a".
    remaining.insert(remaining.end(), names_.begin(), names_.end());
    remaining.push_back(nullptr);
    return remaining;
}

int AnswerInTerminal(int argc, char** argv)
{
    const CommandLine line = ReadCommandLine(Arguments(argc, argv));
    if (line.help) {
        std::fputs(HelpText().c_str(), stdout);
        return 0;
    }
    // When both options are given, help wins.
    if (line.version) {
        std::fputs(VersionText().c_str(), stdout);
        return 0;
    }
    // An unknown option is not reported here, because the toolkit's own, such as -platform, are
    // still in the list.
    return -1;
}

int TakeCommandLine(int argc, char** argv, std::vector<std::string>& files)
{
    QGuiApplication::setDesktopFileName(QStringLiteral(MORAVEN_APP_ID));
    CommandLine line = ReadCommandLine(Arguments(argc, argv));
    if (!line.unknownOption.empty()) {
        std::fputs(Filled(Tr("Command line", "moraven: неизвестный параметр «%1»\nПодробнее: moraven --help\n"),
                          {line.unknownOption})
                       .c_str(),
                   stderr);
        return 2;
    }
    // If the current directory cannot be told, relative names stay as they were given.
    const std::string here = CurrentDirectory();
    for (std::string& file : line.files)
        if (file[0] != '/' && !here.empty())
            file = here + "/" + file;
    files = std::move(line.files);
    return -1;
}

void OpenWhenRunning(std::vector<std::string> files)
{
    if (files.empty())
        return;
    // A zero timer fires only from the event loop. The list is moved into the handler because the
    // parameter is gone by then.
    QTimer::singleShot(0, [files = std::move(files)] { Application->Dispatch([&] { AddFilesFromOutside(files); }); });
}

void ClearKilledRunWhenRunning()
{
    QTimer::singleShot(0, [] {
        Application->Dispatch([] {
            std::string folder;
            const std::vector<std::string> removed = ClearKilledRunDebris(folder);
            if (!removed.empty())
                Application->MessageBox(KilledRunClearedText(folder, removed), Application->Title(), MB_OK);
        });
    });
}
