#pragma once
// What every test of the windows needs: a fresh pair of forms created in the
// program's order, a settings folder and a current directory of their own, and
// an answerer that records every box instead of showing it.
#include "platform/application.h"

#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

class TForm1;
class TForm2;

class Fixture {
public:
    // Creates the application object once, then Form2 and Form1 as the program does.
    Fixture();
    ~Fixture();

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
