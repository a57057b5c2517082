#include "platform/filecontrols.h"

// TODO(picker): placeholder until the file-system controls land.
TDriveComboBox::TDriveComboBox(QWidget* parent, const char*) : QComboBox(parent) {}
char TDriveComboBox::Drive() const { return drive_; }
void TDriveComboBox::SetDrive(char letter) { drive_ = letter; }
TDirectoryListBox::TDirectoryListBox(QWidget* parent, const char* name, int itemHeight)
    : TCustomListBox(parent, name, itemHeight) {}
void TDirectoryListBox::SetDirectory(const std::string& path) { directory_ = path; }
char TDirectoryListBox::Drive() const { return 'c'; }
void TDirectoryListBox::SetDrive(char) {}
void TDirectoryListBox::Update() {}
TFileListBox::TFileListBox(QWidget* parent, const char* name, int itemHeight)
    : TCustomListBox(parent, name, itemHeight) {}
void TFileListBox::SetDirectory(const std::string& path) { directory_ = path; }
void TFileListBox::Update() {}
