#pragma once
// The picker's file-system controls: the drive combo, the directory list and
// the file list. The drives are those of platform/drives.h.
//
// Paths and names are byte strings as the file system gives them; the screen
// shows them decoded as UTF-8 as well as it can.
#include "platform/listbox.h"

#include <QComboBox>
#include <string>

class TDriveComboBox : public QComboBox {
    Q_OBJECT
public:
    // Lists the drives and selects the one holding the current directory.
    TDriveComboBox(QWidget* parent, const char* name);
    // The lower-case letter of the drive; it may name no present drive when
    // code set such a letter.
    char Drive() const { return drive_; }
    // Selects the drive's entry and fires OnChange, unless an entry is selected
    // already and the letters agree (without regard to case). Choosing an entry
    // does this and then fires OnChange once more.
    void SetDrive(char letter);
    TNotifyEvent OnChange;

protected:
    // Volumes come and go: the entries are made anew each time the list opens.
    void showPopup() override;

private:
    void FillEntries();
    int IndexOfDrive(char letter) const;
    void Choose(int index);

    char drive_ = 0;
};

// The files of one folder as one read of it found them, for a list that
// shows that folder to take rather than reading it again.
struct TFolderFiles {
    std::string directory;  // empty for no read
    NameArena names;
};

class TFileListBox;

class TDirectoryListBox : public TCustomListBox {
    Q_OBJECT
public:
    // Shows the current directory.
    TDirectoryListBox(QWidget* parent, const char* name, int itemHeight);
    // The directory shown: a full path.
    const std::string& Directory() const { return directory_; }
    // Moves to a directory; it becomes the process's current directory, the
    // entries are rebuilt and OnChange fires. A drive or directory that can't be
    // entered raises EInOutError and leaves the list and the current directory
    // as they were. Moving to the directory shown does nothing.
    void SetDirectory(const std::string& path);
    // The letter of the drive that holds the directory shown.
    char Drive() const;
    // When the letter differs from Drive(), moves to that drive's current
    // directory (see DriveCurrentDirectory). A drive that is missing or can't be
    // entered raises EInOutError and the list stays as it was.
    void SetDrive(char letter);
    // Rebuilds the entries from the directory and fires OnChange, whether or not
    // anything changed. EInOutError when the directory can't be read any more.
    void Update();
    // The directory that an entry stands for.
    std::string EntryPath(int index) const;
    // The entries from the drive's root down to the directory itself; the
    // subdirectories follow them.
    int LevelCount() const { return levels_; }
    // While OnChange runs after a move or Update, the files of the folder as
    // that read found them; empty once taken, and at any other time.
    TFolderFiles TakeFiles();
    TNotifyEvent OnChange;

protected:
    void PaintItem(QPainter& painter, const QRect& rect, int index) override;
    // Double-clicking an entry, or Enter on the focused one, moves to the
    // directory it stands for.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Taking the focus, the list names the open folder, its focused entry.
    void focusInEvent(QFocusEvent* event) override;

private:
    struct Listing {
        std::string directory;
        int levels = 0;
        std::vector<std::string> entries;
    };
    // The subdirectories, and the files too unless files is null.
    static Listing Read(const std::string& directory, NameArena* files);
    void Show(Listing listing);
    void FireChangeOffering(TFolderFiles files);
    friend void UpdateFolderLists(TFileListBox& files, TDirectoryListBox& dirs);

    std::string directory_;
    int levels_ = 0;
    TFolderFiles pendingFiles_;
};

class TFileListBox : public TCustomListBox {
    Q_OBJECT
public:
    // Lists the current directory; sorted, extended multiple selection.
    TFileListBox(QWidget* parent, const char* name, int itemHeight);
    const std::string& Directory() const { return directory_; }
    // Every file of the directory matches it; subdirectories are never listed.
    std::string Mask() const { return "*.*"; }
    // A directory equal to the one shown does nothing; otherwise it becomes the
    // process's current directory and the list re-reads. A directory that
    // can't be entered or read raises EInOutError and the list stays as it was.
    void SetDirectory(const std::string& path);
    // The same, taking the files from a read of the folder just made (see
    // TDirectoryListBox::TakeFiles) when it is of the directory asked for.
    void SetDirectory(const std::string& path, TFolderFiles read);
    // Makes the directory current, drops every entry and the selection, and
    // lists the directory's files again, hidden ones included. EInOutError,
    // with the list as it was, when the directory can't be entered or read.
    void Update();

private:
    void ShowFiles(NameArena files);
    friend void UpdateFolderLists(TFileListBox& files, TDirectoryListBox& dirs);

    std::string directory_;
};

// The file list's Update and then the directory list's, as the end of a rename
// run does them; when both show the same folder, as the picker keeps them, one
// read of it serves both.
void UpdateFolderLists(TFileListBox& files, TDirectoryListBox& dirs);
