#include "ren/ren.h"

#include "Unit2/Unit2.h"

#include "platform/look.h"
#include "platform/glyphs.h"
#include "ren/open_files.h"
#include "renaming/wording.h"
#include "run/job_owner.h"

#include <QApplication>

TForm1* Form1 = nullptr;
bool ListHidden = false;
bool PickerShown = false;

TForm1::TForm1() : TForm("Form1", "Moraven")
{
    // The designed place, unless the window would run off a small (or scaled) screen.
    const QPoint at = PlaceWithPickerBeneath(QRect(283, 95, 418, 226));
    SetBounds(at.x(), at.y(), 418, 226);
    setWindowIcon(QIcon(QPixmap(FlaskIcon)));
    // The picker is a part of this window, not a program of its own.
    if (Form2)
        Form2->SetOwner(this);
    // Every box the program shows, the picker's included, belongs here.
    Application->SetBoxOwner(this);
    CreateControls();
    ConnectHandlers();
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnCloseQuery = [this](TObject* s, bool& canClose) { FormCloseQuery(s, canClose); };
    OnClose = [this](TObject* s) { FormClose(s); };
    OnMove = [this](TMessage& m) { WMMove(m); };
    OnNCHitTest = [this](TMessage& m) { WMNCHitTest(m); };
}

static TLabel* MakeLabel(QWidget* parent, const char* name, const std::string& caption, int left, int top, int w, int h)
{
    auto* label = new TLabel(parent, name, caption);
    PlaceControl(label, name, left, top, w, h);
    SetColors(label, clLime, Qt::black);
    // The layout is fixed around the designed font's text widths; the control
    // to the right of a label would otherwise hide its last letters.
    if (w > 0)
        CondenseToFit(label, label->text(), w);
    return label;
}

static TEdit* MakeEdit(QWidget* parent, const char* name, int left, int top, int w, int h)
{
    auto* edit = new TEdit(parent, name);
    PlaceControl(edit, name, left, top, w, h);
    SetFramedColors(edit, clLime, Qt::black);
    return edit;
}

static TCheckBox* MakeCheckBox(QWidget* parent, const char* name, const std::string& caption, int left, int top, int w)
{
    auto* box = new TCheckBox(parent, name, caption);
    PlaceControl(box, name, left, top, w, 17);
    SetFramedColors(box, clLime, Qt::black);
    return box;
}

// A rate such as "30000/1001" is wider than its field. Out of the field it
// shows from its start, as a rate is read, not its last digits where typing
// left it; and where it does not fit, its tooltip shows it whole.
static void ShowRateWhole(TEdit* rate)
{
    const auto fromStart = [rate] {
        if (!rate->hasFocus())
            rate->home(false);
        // Qt's own inner margin of two pixels a side.
        const int room = rate->contentsRect().marginsRemoved(rate->textMargins()).width() - 4;
        rate->setToolTip(rate->fontMetrics().horizontalAdvance(rate->text()) > room ? rate->text() : QString());
    };
    QObject::connect(rate, &QLineEdit::textChanged, rate, fromStart);
    QObject::connect(qApp, &QApplication::focusChanged, rate, [rate, fromStart](QWidget* old, QWidget*) {
        if (old == rate)
            fromStart();
    });
}

// A screen reader says what the screen shows: an edit is read by the label
// beside it, a control without one by what it holds.
static void NameForReaders(TForm1& f)
{
    const std::pair<TLabel*, TEdit*> labelled[] = {
        {f.Label1, f.Edit1}, {f.Label2, f.Edit2}, {f.Label8, f.Edit4}, {f.Label3, f.Frmt},
        {f.Label4, f.mint},  {f.Label5, f.sect},  {f.Label6, f.msect},
    };
    for (auto [label, edit] : labelled) {
        label->setBuddy(edit);
        edit->setAccessibleName(label->text());
    }
    f.Edit3->setAccessibleName(f.Edit3->toolTip());
    f.Button1->Expanded = [] { return PickerShown; };
    f.Gauge1->setAccessibleName(QString::fromStdString(Tr("Main window", "Прогресс")));
    f.List1->setAccessibleName(QString::fromStdString(Tr("Main window", "Список файлов")));
}

void TForm1::CreateControls()
{
    // Creation order: controls made later lie above earlier ones. Labels, shapes
    // and the gauge come first and let the mouse through, so a press on them
    // drags the window.
    Shape1 = new TShape(this, "Shape1", TShape::stRoundRect, clLime);
    PlaceControl(Shape1, "Shape1", 0, 0, 417, 225);
    Label1 = MakeLabel(this, "Label1", Tr("Main window", "Маска:"), 176, 32, 36, 13);
    Label2 = MakeLabel(this, "Label2", Tr("Main window", "Первое значение:"), 176, 48, 91, 13);
    Gauge1 = new TGauge(this, "Gauge1", clBlue, Qt::black);
    PlaceControl(Gauge1, "Gauge1", 176, 72, 225, 17);
    SetColors(Gauge1, clLime, Qt::black);
    Label3 = MakeLabel(this, "Label3", "Framerate", 176, 168, 47, 13);
    Label4 = MakeLabel(this, "Label4", "Min", 80, 192, 17, 13);
    Label5 = MakeLabel(this, "Label5", "Sec", 136, 192, 19, 13);
    Label6 = MakeLabel(this, "Label6", "Msec", 192, 192, 26, 13);
    Label7 = MakeLabel(this, "Label7", "Moraven", 40, 8, 0, 19);
    Label7->setFont(PixelFont("Arial", 16, true));
    Label7->resize(Label7->sizeHint().width(), 19);
    Shape2 = new TShape(this, "Shape2", TShape::stRectangle, clLime, clLime);
    PlaceControl(Shape2, "Shape2", 0, 24, 417, 1);
    Label8 = MakeLabel(this, "Label8", Tr("Main window", "Кадр:"), 176, 152, 28, 13);

    Button1 = new TButton(this, "Button1", Tr("Main window", "Выбрать файло"));
    PlaceControl(Button1, "Button1", 176, 88, 97, 25);
    // The highlight blue of the caption, darkened to read clearly on the face.
    SetButtonTextColor(Button1, QColor(0, 84, 166));
    Edit1 = MakeEdit(this, "Edit1", 280, 32, 129, 21);
    // Edit2 covers the pattern's lowest five rows: the text is set above them,
    // so an underscore and the descenders of the one name that must be exact show.
    Edit1->setTextMargins(1, 0, 1, 5);
    Button2 = new TButton(this, "Button2", Tr("Main window", "Переименовать"));
    PlaceControl(Button2, "Button2", 176, 120, 97, 25);
    Edit2 = MakeEdit(this, "Edit2", 280, 48, 129, 21);

    List1 = new TListBox(this, "List1", 13);
    // The list shows the job's entries, which live with the job.
    List1->Show(&TheJob().Entries());
    PlaceControl(List1, "List1", 8, 32, 169, 134);
    SetColors(List1, clRed, Qt::black);
    List1->SetMultiSelect(true);
    List1->SetIntegralHeight(true);

    c1 = MakeCheckBox(this, "c1", Tr("Main window", "Обратный порядок"), 272, 104, 121);
    c2 = MakeCheckBox(this, "c2", Tr("Main window", "Хранить расширения"), 272, 120, 129);
    c3 = MakeCheckBox(this, "c3", Tr("Main window", "Копировать"), 272, 136, 81);
    c4 = MakeCheckBox(this, "c4", Tr("Main window", "Переписать"), 272, 152, 81);
    c4->setEnabled(false);
    c5 = MakeCheckBox(this, "c5", Tr("Main window", "Сортировать"), 272, 88, 89);
    c6 = MakeCheckBox(this, "c6", Tr("Main window", "Сдвиг вверх"), 272, 168, 89);

    Frmt = MakeEdit(this, "Frmt", 224, 168, 49, 21);
    Frmt->SetText("25");
    ShowRateWhole(Frmt);
    mint = MakeEdit(this, "mint", 104, 192, 25, 21);
    mint->setMaxLength(2);
    Edit3 = MakeEdit(this, "Edit3", 264, 192, 145, 21);
    Edit3->SetText("------------");
    Edit3->setReadOnly(true);
    Edit3->setToolTip(QString::fromStdString(Tr("Main window", "Результат")));
    sect = MakeEdit(this, "sect", 160, 192, 25, 21);
    sect->setMaxLength(2);
    msect = MakeEdit(this, "msect", 224, 192, 25, 21);
    msect->setMaxLength(3);
    Button4 = new TButton(this, "Button4", Tr("Main window", "Посчитать"));
    PlaceControl(Button4, "Button4", 8, 192, 65, 25);
    Edit4 = MakeEdit(this, "Edit4", 224, 144, 49, 21);

    Button3 = new TBitBtn(this, "Button3", Tr("Main window", "Выход"), DoorGlyph, TBitBtn::blGlyphTop);
    PlaceControl(Button3, "Button3", 368, 144, 49, 41);
    BitBtn1 =
        new TBitBtn(this, "BitBtn1", Tr("Main window", "Убрать из списка"), ArrowDownGlyph, TBitBtn::blGlyphRight);
    PlaceControl(BitBtn1, "BitBtn1", 8, 168, 169, 25);

    PopupMenu1 = new TPopupMenu(List1, "PopupMenu1");
    N1 = new TMenuItem(PopupMenu1, "N1", Tr("Main window", "Выбрать все"), QKeySequence(Qt::CTRL | Qt::Key_A));
    N2 = new TMenuItem(PopupMenu1, "N2", Tr("Main window", "Предпросмотр"), QKeySequence(Qt::Key_F3));
    N3 = new TMenuItem(PopupMenu1, "N3", Tr("Main window", "Отменить переименование"),
                       QKeySequence(Qt::CTRL | Qt::Key_Z));
    N4 = new TMenuItem(PopupMenu1, "N4", Tr("Main window", "Команда для ffmpeg"), QKeySequence());
    N5 = new TMenuItem(PopupMenu1, "N5", Tr("Main window", "Собрать ролик"), QKeySequence());

    DefaultButton = Button2;
    CancelButton = Button3;

    NameForReaders(*this);

    // The job list is a Tab stop in its designed place, after "Переименовать".
    // The calculator's result follows "Посчитать", which makes it: from the
    // button, the next Tab reads what it gave.
    const QList<QWidget*> tabOrder = {Edit1, Edit2, Button1, Button2, List1, c5, c1, c2, c3, c4, c6,
                                      Edit4, Frmt, mint, sect, msect, Button4, Edit3, Button3, BitBtn1};
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

void TForm1::ConnectHandlers()
{
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };
    Button2->OnClick = [this](TObject* s) { Button2Click(s); };
    Button3->OnClick = [this](TObject* s) { Button3Click(s); };
    Button4->OnClick = [this](TObject* s) { Button4Click(s); };
    BitBtn1->OnClick = [this](TObject* s) { BitBtn1Click(s); };
    c3->OnClick = [this](TObject* s) { c3Click(s); };
    c5->OnClick = [this](TObject* s) { c5Click(s); };
    mint->OnChange = [this](TObject* s) { mintChange(s); };
    sect->OnChange = [this](TObject* s) { sectChange(s); };
    msect->OnChange = [this](TObject* s) { msectChange(s); };
    List1->OnDblClick = [this](TObject* s) { List1DblClick(s); };
    List1->OnKeyDown = [this](TObject* s, int key) { List1KeyDown(s, key); };
    OnNextWindow = [this](TObject* s) { NextWindowKey(s); };
    if (Form2) {
        Form2->OnNextWindow = [this](TObject* s) { NextWindowKey(s); };
        Form2->OnLeave = [this](TObject* s) { Button3Click(s); };
        Form2->OnLeaveQuery = [this](TObject* s, bool& canClose) { FormCloseQuery(s, canClose); };
        Form2->OnLeft = [this](TObject* s) { FormClose(s); };
        Form2->OnFilesRefused = RefuseFilesOfOtherFolder;
    }
    N1->OnClick = [this](TObject* s) { N1Click(s); };
    N2->OnClick = [this](TObject* s) { N2Click(s); };
    N3->OnClick = [this](TObject* s) { N3Click(s); };
    N4->OnClick = [this](TObject* s) { N4Click(s); };
    N5->OnClick = [this](TObject* s) { N5Click(s); };

    // The job's options follow the controls that set them, typed or set in
    // code; during a run the edits reach it at the next entry.
    const auto follow = [this](TObject*) {
        JobOptions& options = TheJob().Options();
        options.pattern = Edit1->Text();
        options.firstNumberText = Edit2->Text();
        options.reverse = c1->Checked();
        options.keepExtension = c2->Checked();
        options.copying = c3->Checked();
        options.mayReplace = c4->Checked();
        options.fromLast = c6->Checked();
    };
    Edit1->OnChange = follow;
    Edit2->OnChange = follow;
    for (TCheckBox* option : {c1, c2, c4, c6})
        option->OnClick = follow;
    follow(this);
}
