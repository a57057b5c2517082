/*
 * Builds the picker window: the controls and their colours, the two popup menus, the tab order and
 * the event wiring. The constructor calls CreateControls before ConnectHandlers, because the
 * second dereferences the pointers the first fills in. Each event gets a small lambda that holds
 * the form's pointer and forwards to a member function, where the work is done.
 */
#include "Unit2/Unit2.h"

#include "platform/look.h"
#include "platform/glyphs.h"
#include "renaming/wording.h"

TForm2* Form2 = nullptr;

TForm2::TForm2() : TForm("Form2", "Form2")
{
    SetBounds(277, 323, 423, 193);
    CreateControls();
    ConnectHandlers();
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnCloseQuery = [this](TObject* s, bool& canClose) { FormCloseQuery(s, canClose); };
    OnClose = [this](TObject* s) { FormClose(s); };
}

void TForm2::CreateControls()
{
    Shape1 = new TShape(this, "Shape1", TShape::stRoundRect, clLime);
    PlaceControl(Shape1, "Shape1", 0, 0, 417, 193);

    dir1 = new TDirectoryListBox(this, "dir1", 16);
    PlaceControl(dir1, "dir1", 232, 8, 177, 137);
    SetColors(dir1, clLime, Qt::black);

    File1 = new TFileListBox(this, "File1", 16);
    // 8 + 225 = 233, so the file list reaches one pixel into the folder list, which starts at 232.
    PlaceControl(File1, "File1", 8, 8, 225, 137);
    SetColors(File1, clLime, Qt::black);
    File1->SetMultiSelect(true);

    BitBtn1 = new TBitBtn(this, "BitBtn1", Tr("Picker", "Добавить в список"), ArrowUpGlyph, TBitBtn::blGlyphRight);
    PlaceControl(BitBtn1, "BitBtn1", 8, 144, 225, 25);
    SetButtonTextColor(BitBtn1, Qt::black);

    drive1 = new TDriveComboBox(this, "drive1");
    PlaceControl(drive1, "drive1", 232, 144, 177, 19);
    SetFramedColors(drive1, clLime, Qt::black);
    {
        // A closed combo is drawn as a button.
        QPalette p = drive1->palette();
        // A palette keeps its colours per group, so the disabled one needs its own dimmed text for
        // when SetAddingEnabled locks the combo.
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            p.setColor(group, QPalette::Button, Qt::black);
            p.setColor(group, QPalette::ButtonText, group == QPalette::Disabled ? Dimmed(clLime) : clLime);
        }
        drive1->setPalette(p);
    }

    Button1 = new TButton(this, "Button1", Tr("Picker", "Якобы выход"));
    // Top 200 lies below the window's 193 rows; the button still has to exist to serve as
    // CancelButton.
    PlaceControl(Button1, "Button1", 0, 200, 75, 25);
    // Out of sight, so no place for the focus: Space there would end the program unseen.
    Button1->setFocusPolicy(Qt::NoFocus);

    CheckBox1 = new TCheckBox(this, "CheckBox1", Tr("Picker", "Чистить список"));
    PlaceControl(CheckBox1, "CheckBox1", 232, 164, 105, 17);
    SetFramedColors(CheckBox1, clLime, Qt::black);

    PopupMenu1 = new TPopupMenu(File1, "PopupMenu1");
    N1 = new TMenuItem(PopupMenu1, "N1", Tr("Picker", "Выбрать все"), QKeySequence(Qt::CTRL | Qt::Key_A));
    N2 = new TMenuItem(PopupMenu1, "N2", Tr("Picker", "Обновить"), QKeySequence(Qt::Key_F5));
    N4 = new TMenuItem(PopupMenu1, "N4", Tr("Picker", "Числа по значению"), QKeySequence());
    // The check mark itself holds the setting: NaturalOrder and N4Click both read it back.
    N4->setCheckable(true);
    PopupMenu2 = new TPopupMenu(dir1, "PopupMenu2");
    N3 = new TMenuItem(PopupMenu2, "N3", Tr("Picker", "Обновить"), QKeySequence(Qt::Key_F5));

    DefaultButton = BitBtn1;
    CancelButton = Button1;

    // The window has no title bar; its title is what a task switcher, a
    // window list or a screen reader names it by, so it says what it is for.
    setWindowTitle(QString::fromStdString(Tr("Picker", "Выбор файлов")));
    setAccessibleName(windowTitle());
    dir1->setAccessibleName(QString::fromStdString(Tr("Picker", "Папки")));
    File1->setAccessibleName(QString::fromStdString(Tr("Picker", "Файлы")));
    drive1->setAccessibleName(QString::fromStdString(Tr("Picker", "Диск")));

    // Each call puts its second widget right after its first, so the pairs must run in chain
    // order; Button1 takes no focus and is left out.
    setTabOrder(dir1, File1);
    setTabOrder(File1, BitBtn1);
    setTabOrder(BitBtn1, drive1);
    setTabOrder(drive1, CheckBox1);
}

void TForm2::ConnectHandlers()
{
    // The folder list and the drive combo move each other; dir1Change compares the drives first,
    // which ends the loop.
    dir1->OnChange = [this](TObject* s) { dir1Change(s); };
    drive1->OnChange = [this](TObject* s) { drive1Change(s); };
    BitBtn1->OnClick = [this](TObject* s) { BitBtn1Click(s); };
    File1->OnDblClick = [this](TObject* s) { File1DblClick(s); };
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };
    N1->OnClick = [this](TObject* s) { N1Click(s); };
    N2->OnClick = [this](TObject* s) { N2Click(s); };
    N3->OnClick = [this](TObject* s) { N3Click(s); };
    N4->OnClick = [this](TObject* s) { N4Click(s); };
}

void TForm2::FormCreate(TObject*)
{
    // Replaces the 423 by 193 of the constructor. SetSlideRows later sets a height only and cuts
    // its region from Width(), so a width has to be set before a slide shows anything.
    SetWidth(0);
    SetHeight(0);
}
