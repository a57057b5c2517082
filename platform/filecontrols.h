#pragma once
// The picker's file-system controls: the drive combo, the directory list and
// the file list. On Linux a "drive" is a mounted volume a user would browse:
// the root file system is c, other volumes follow as d, e, ... in the order of
// their mount points (see platform/drives.h).
//
// Paths are byte strings as the file system gives them.
#include "platform/listbox.h"

#include <QComboBox>
#include <string>

class TDriveComboBox : public QComboBox {
    Q_OBJECT
public:
    TDriveComboBox(QWidget* parent, const char* name);
    // The lower-case letter of the selected drive.
    char Drive() const;
    // Selects the drive's entry and fires OnChange, unless an entry is selected
    // already and the letters agree (without regard to case).
    void SetDrive(char letter);
    TNotifyEvent OnChange;

private:
    char drive_ = 0;
};

class TDirectoryListBox : public TCustomListBox {
    Q_OBJECT
public:
    TDirectoryListBox(QWidget* parent, const char* name, int itemHeight);
    // The directory shown: a full path.
    std::string Directory() const { return directory_; }
    // Moves to a directory; it becomes the process's current directory, the
    // entries are rebuilt and OnChange fires. A drive or directory that can't be
    // entered raises EInOutError and leaves the list as it was. Moving to the
    // directory shown does nothing.
    void SetDirectory(const std::string& path);
    // The letter of the drive that holds the directory shown.
    char Drive() const;
    // Moves to the drive's remembered current directory when the letter differs.
    void SetDrive(char letter);
    // Rebuilds the entries from the directory and fires OnChange.
    void Update();
    TNotifyEvent OnChange;

private:
    std::string directory_;
};

class TFileListBox : public TCustomListBox {
    Q_OBJECT
public:
    TFileListBox(QWidget* parent, const char* name, int itemHeight);
    std::string Directory() const { return directory_; }
    // A directory equal to the one shown does nothing; otherwise it becomes the
    // process's current directory and the list re-reads. A directory that
    // can't be entered raises EInOutError.
    void SetDirectory(const std::string& path);
    // Makes the directory current, drops every entry and the selection, and
    // lists the directory's files again.
    void Update();

private:
    std::string directory_;
};
