/*
 * Checks a window's child widgets against QTest data rows and lists which siblings cover one
 * another. A row's values are streamed in the order the columns were added, while the check
 * fetches them by column name and type, so these functions change together. The row's tag is also
 * the objectName the check looks up.
 */
#include "support/controls_table.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

// A widget of another kind gives a null string, which compares equal to a row's empty text.
QString TextOf(const QWidget* w)
{
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (auto* combo = qobject_cast<const QComboBox*>(w))
        return combo->currentText();
    return {};
}

}  // namespace

void AddControlColumns()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
}

void AddControlRow(const char* name, const char* className, QRect geometry, const char* text, bool enabled)
{
    QTest::newRow(name) << QString::fromLatin1(className) << geometry << QString::fromUtf8(text) << enabled;
}

void CheckControlRow(const QWidget* window)
{
    QFETCH(QString, className);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    const QWidget* w = window->findChild<QWidget*>(name);
    // On failure this returns from here before the null pointer is used; the calling test function
    // still runs on.
    QVERIFY2(w, qPrintable(name));
    QCOMPARE(QString::fromLatin1(w->metaObject()->className()), className);
    QCOMPARE(w->geometry(), geometry);
    QCOMPARE(TextOf(w), text);
    QCOMPARE(w->isEnabled(), enabled);
    // Orca speaks a description after the name: a field name there is noise.
    QCOMPARE(w->accessibleDescription(), QString());
}

QStringList Overlaps(const QWidget* window, const QWidget* backdrop)
{
    // A widget's children in QObject's list are in stacking order, lowest first.
    QList<const QWidget*> controls;
    // Direct children only, hidden ones included; geometries then share one coordinate system.
    for (const QObject* child : window->children())
        if (child->isWidgetType() && !static_cast<const QWidget*>(child)->isWindow())
            controls << static_cast<const QWidget*>(child);
    QStringList lines;
    for (qsizetype upper = 0; upper < controls.size(); ++upper) {
        QStringList lower;
        // Looking only below counts each pair once, under its upper control. Rectangles that
        // merely touch don't count: x 0 to 9 beside x 10 to 19.
        for (qsizetype i = 0; i < upper; ++i)
            if (controls[i] != backdrop && controls[i]->geometry().intersects(controls[upper]->geometry()))
                lower << controls[i]->objectName();
        lower.sort(Qt::CaseInsensitive);
        if (!lower.isEmpty())
            lines << controls[upper]->objectName() + " over " + lower.join(", ");
    }
    lines.sort(Qt::CaseInsensitive);
    return lines;
}
