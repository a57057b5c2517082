// The installed icons as a desktop finds them: every size of the hicolor
// theme, the scalable one drawn at each of those sizes, each showing the
// flask's blue liquid on a transparent ground.
//
// installed_icons PREFIX APP_ID SIZE...
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <cstdio>

namespace {

int failures = 0;

void Fail(const QString& what)
{
    std::fprintf(stderr, "FAIL: %s\n", qPrintable(what));
    ++failures;
}

// The flask: transparent around it, its blue liquid inside.
void CheckDrawing(const QImage& image, int size, const QString& what)
{
    if (image.isNull() || image.size() != QSize(size, size)) {
        Fail(QString("%1: not a %2x%2 picture").arg(what).arg(size));
        return;
    }
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const bool clearCorner = qAlpha(argb.pixel(0, 0)) == 0 && qAlpha(argb.pixel(size - 1, 0)) == 0;
    const QRgb liquid = argb.pixel(size / 2, size * 3 / 4);
    const bool blue = qAlpha(liquid) == 255 && qBlue(liquid) > 200 && qRed(liquid) < 60 && qGreen(liquid) < 60;
    if (!clearCorner || !blue)
        Fail(QString("%1: the flask is not drawn (corner clear: %2, liquid blue: %3)").arg(what).arg(clearCorner).arg(blue));
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: installed_icons PREFIX APP_ID SIZE...\n");
        return 2;
    }
    const QString icons = args[1] + "/share/icons/hicolor";
    const QString id = args[2];

    // As a desktop looks it up: by name in the hicolor theme, whose index the
    // system provides, with the prefix searched first.
    QIcon::setThemeSearchPaths({icons.section('/', 0, -2), "/usr/share/icons"});
    QIcon::setThemeName("hicolor");
    const QIcon themed = QIcon::fromTheme(id);
    if (themed.isNull())
        Fail("the theme has no icon named " + id);

    for (const QString& sizeText : args.mid(3)) {
        const int size = sizeText.toInt();
        const QString png = QString("%1/%2x%2/apps/%3.png").arg(icons).arg(size).arg(id);
        CheckDrawing(QImage(png), size, png);

        const QString svg = QString("%1/scalable/apps/%2.svg").arg(icons, id);
        QImageReader reader(svg);
        reader.setScaledSize(QSize(size, size));
        CheckDrawing(reader.read(), size, QString("%1 at %2").arg(svg).arg(size));

        CheckDrawing(themed.pixmap(size, size).toImage(), size, QString("theme icon at %1").arg(size));
    }
    std::printf("%s\n", failures ? "icons: FAILED" : "icons: every size loads");
    return failures ? 1 : 0;
}
