#pragma once
// What every test of the windows needs: a fresh pair of forms created in the
// program's order, a settings folder and a current directory of their own, and
// an answerer that records every box instead of showing it.
#include "platform/application.h"

#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TForm1;
class TForm2;

class Fixture {
public:
    // The system's own drives, or three temporary folders as drives: c and d
    // ready, e not ready (its folder does not exist). The program starts in
    // the temporary folder, or in c's root with temporary drives.
    enum class Drives { System, Temporary };

    // Creates the application object once, then Form2 and Form1 as the program
    // does. beforeForms runs just before the forms are made, to lay out files.
    explicit Fixture(Drives drives = Drives::System, const std::function<void(Fixture&)>& beforeForms = {});
    ~Fixture();

    // The root folder of a temporary drive.
    std::string DriveRoot(char letter) const;

    QString Dir() const { return dir_.path(); }
    std::string DirBytes() const { return dir_.path().toStdString(); }

    // Boxes shown so far, and the answer the next question box gets.
    std::vector<BoxRequest> boxes;
    int answer = IDOK;

    // The error reports among the boxes.
    std::vector<std::string> ErrorReports() const;

private:
    QTemporaryDir dir_;
    QByteArray oldCwd_;
};

// The application object shared by every test of a program.
TApplication& SharedApplication();

// The control of the window that takes the focus and that a user knows by the
// name it shows (an edit by its label); none when no such control is shown.
QWidget* ControlNamed(QWidget* window, const QString& name);
// The words of the note shown under a control, as the eye reads them; empty when none is.
QString NoteShown();
