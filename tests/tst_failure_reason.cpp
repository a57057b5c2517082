// The reason line of the "ErRoR" box, from the errno of the failed operation.
#include "run/failure_reason.h"

#include <QTest>

#include <cerrno>
#include <cstring>

// Checks the Russian sentence FailureReason gives for an errno value, one row for each code.
// Several codes share a sentence where the user would be told the same thing, and a code without a
// sentence of its own falls back to the system's text.
class FailureReasonTest : public QObject {
    Q_OBJECT
private slots:
    void reasons_data();
    void reasons();
};

void FailureReasonTest::reasons_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("reason");
    QTest::newRow("name taken") << EEXIST << "Файл с таким именем уже есть.";
    QTest::newRow("access denied") << EACCES << "Нет прав доступа.";
    QTest::newRow("operation not permitted") << EPERM << "Нет прав доступа.";
    QTest::newRow("disk full") << ENOSPC << "Не хватает места на диске.";
    QTest::newRow("quota exceeded") << EDQUOT << "Не хватает места на диске.";
    QTest::newRow("file-size limit") << EFBIG << "Не хватает места на диске.";
    QTest::newRow("file gone") << ENOENT << "Нет такого файла или папки.";
    QTest::newRow("name too long") << ENAMETOOLONG << "Слишком длинное имя.";
    QTest::newRow("read-only volume") << EROFS << "Диск только для чтения.";
    // Anything else in the system's own words.
    QTest::newRow("input/output error") << EIO
                                        << QStringLiteral("Ошибка системы: %1.").arg(QString::fromLocal8Bit(std::strerror(EIO)));
}

// The code is passed as an argument, so the global errno plays no part. The fallback row builds
// its expected text with strerror when the table is filled, because that wording depends on the C
// library and the locale.
void FailureReasonTest::reasons()
{
    QFETCH(int, error);
    QFETCH(QString, reason);
    QCOMPARE(QString::fromStdString(FailureReason(error)), reason);
}

QTEST_APPLESS_MAIN(FailureReasonTest)
#include "tst_failure_reason.moc"
