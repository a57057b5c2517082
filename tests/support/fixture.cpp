/*
 * Sets up and tears down the surroundings of a window test: the drive table, the current
 * directory, the settings variables and the two forms. The constructor puts these in place before
 * CreateForms, and the destructor takes down the forms, the answerer, the directory and the drives
 * before the temporary folder goes. The application object outlives each Fixture, so boxes reach
 * the current one through the answerer it installs.
 */
#include "support/fixture.h"

#include "platform/note.h"

#include "support/files.h"

#include "Unit2/Unit2.h"
#include "engine/drives.h"
#include "ren/startup.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <cstdio>
#include <unistd.h>

TApplication& SharedApplication()
{
    // Made on the first call, after SetUpToolkit, and kept until the process ends.
    static TApplication* app = [] {
        SetUpToolkit();
        return new TApplication();
    }();
    return *app;
}

Fixture::Fixture(Drives drives, const std::function<void(Fixture&)>& beforeForms)
{
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd))
        oldCwd_ = cwd;
    if (drives == Drives::Temporary) {
        QDir(dir_.path()).mkpath(QStringLiteral("c"));
        QDir(dir_.path()).mkpath(QStringLiteral("d"));
        SetDriveTable({{'c', DriveRoot('c'), TDriveType::Fixed, "SYSTEM", ""},
                       {'d', DriveRoot('d'), TDriveType::Removable, "", ""},
                       {'e', DriveRoot('e'), TDriveType::CDRom, "", ""}});
        if (chdir(DriveRoot('c').c_str()) != 0)
            qFatal("can't enter the temporary drive c");
    } else {
        SetDriveTable({});
        // The picker starts where the process is: keep it, and every file a
        // test touches through it, inside the temporary folder.
        if (chdir(DirBytes().c_str()) != 0)
            qFatal("can't enter the temporary folder");
    }
    // The current directory is already set, so relative names in the callback land in the test's
    // own folder.
    if (beforeForms)
        beforeForms(*this);
    qputenv("XDG_CONFIG_HOME", (dir_.path() + "/config").toUtf8());
    // The last run's plan too stays with the test, out of the folder's listing.
    qputenv("XDG_STATE_HOME", (dir_.path() + "/config/state").toUtf8());
    // answer is read when a box comes, so a test can change it between boxes.
    SharedApplication().SetAnswerer([this](const BoxRequest& box) {
        boxes.push_back(box);
        return answer;
    });
    CreateForms();
}

std::string Fixture::DriveRoot(char letter) const
{
    return DirBytes() + "/" + letter;
}

Fixture::~Fixture()
{
    DestroyForms();
    // The answerer holds this object's address, so it must go before the object does.
    Application->SetAnswerer({});
    if (!oldCwd_.isEmpty() && chdir(oldCwd_.constData()) != 0) {
    }
    SetDriveTable({});
    // dir_ is destroyed after this body and then has only an emptied folder to remove.
    RemoveContents(DirBytes());
}

std::vector<std::string> Fixture::ErrorReports() const
{
    std::vector<std::string> reports;
    for (const BoxRequest& box : boxes)
        if (box.kind == BoxRequest::ErrorReport)
            reports.push_back(box.text);
    return reports;
}

QWidget* ControlNamed(QWidget* window, const QString& name)
{
    for (QWidget* w : window->findChildren<QWidget*>())
        if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
            iface && iface->text(QAccessible::Name) == name && w->isVisible() && w->focusPolicy() != Qt::NoFocus)
            return w;
    return nullptr;
}

QString NoteShown()
{
    const QWidget* note = NoteOnShow();
    return note ? note->property("text").toString() : QString();
}
