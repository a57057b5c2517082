// What the main window asks of the picker: the run's lock on the adding
// controls, re-reading the folder, opening a folder, docking and the slide's steps.
#include "Unit2/Unit2.h"

#include "platform/region.h"

void TForm2::SetAddingEnabled(bool enabled)
{
    File1->setEnabled(enabled);
    dir1->setEnabled(enabled);
    BitBtn1->setEnabled(enabled);
    drive1->setEnabled(enabled);
}

void TForm2::RereadFolder()
{
    UpdateFolderLists(*File1, *dir1);
}

void TForm2::OpenFolder(const std::string& path)
{
    dir1->SetDirectory(path);
}

const std::string& TForm2::Folder() const
{
    return File1->Directory();
}

bool TForm2::ClearsJobListAfterRun() const
{
    return CheckBox1->Checked();
}

void TForm2::DockUnder(const TForm& mainWindow)
{
    SetLeft(mainWindow.Left());
    SetTop(mainWindow.Top() + mainWindow.Height());
}

void TForm2::SetSlideRows(int height, int outlineHeight, int regionBottom, int corner)
{
    SetHeight(height);
    Shape1->SetHeight(outlineHeight);
    SetWindowRgn(CreateRoundRectRgn(0, 0, Width(), regionBottom, corner, corner));
    Application->ProcessMessages();
}

void TForm2::SetControlsVisible(bool visible)
{
    for (QWidget* control : std::initializer_list<QWidget*>{BitBtn1, dir1, File1, drive1, CheckBox1})
        control->setVisible(visible);
}
