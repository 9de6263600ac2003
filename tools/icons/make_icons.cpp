// Paints the eight images of the application into PNG files, or with --mac the Mac application
// icon at the sizes an icns holds (tools/icons/make-icns.sh packs them):
//   make_icons <folder>
//   make_icons --mac <folder>
// Seven 48 x 48 toolbar icons share one style: a rounded tile in the category's colour with a
// white glyph. The 32 x 32 application icon is a fox head on a night-blue tile.

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <cstdio>
#include <functional>

namespace {

const QColor kWhite(255, 255, 255);
const QColor kNightBlue(38, 56, 102);

QImage blank(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The common tile: a rounded square with a soft top-to-bottom gradient and a thin darker rim.
void paintTile(QPainter& p, int size, const QColor& colour) {
    const qreal inset = size / 24.0;
    const QRectF tile(inset, inset, size - 2 * inset, size - 2 * inset);
    const qreal radius = size * 0.22;
    QLinearGradient fill(tile.topLeft(), tile.bottomLeft());
    fill.setColorAt(0, colour.lighter(125));
    fill.setColorAt(1, colour.darker(110));
    p.setPen(QPen(colour.darker(140), size / 48.0));
    p.setBrush(fill);
    p.drawRoundedRect(tile, radius, radius);
}

QPen glyphPen(qreal width) {
    QPen pen(kWhite, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// A shield with a check mark cut out of it.
void security(QPainter& p, const QColor& tile) {
    QPainterPath shield;
    shield.moveTo(24, 9);
    shield.cubicTo(29, 12, 33, 13, 37, 13);
    shield.cubicTo(37, 26, 33, 34, 24, 40);
    shield.cubicTo(15, 34, 11, 26, 11, 13);
    shield.cubicTo(15, 13, 19, 12, 24, 9);
    p.setPen(Qt::NoPen);
    p.setBrush(kWhite);
    p.drawPath(shield);
    QPen check(tile.darker(115), 3.5);
    check.setCapStyle(Qt::RoundCap);
    check.setJoinStyle(Qt::RoundJoin);
    p.setPen(check);
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(18, 24), QPointF(22.5, 28.5), QPointF(30, 19.5)}));
}

// An eye struck through.
void privacy(QPainter& p, const QColor& tile) {
    QPainterPath eye;
    eye.moveTo(9, 24);
    eye.quadTo(24, 9, 39, 24);
    eye.quadTo(24, 39, 9, 24);
    p.setPen(glyphPen(3));
    p.setBrush(Qt::NoBrush);
    p.drawPath(eye);
    p.setPen(Qt::NoPen);
    p.setBrush(kWhite);
    p.drawEllipse(QPointF(24, 24), 5, 5);
    // The stroke gets a rim in the tile's colour so that it reads across the eye.
    QPen rim(tile, 7);
    rim.setCapStyle(Qt::RoundCap);
    p.setPen(rim);
    p.drawLine(QPointF(13, 35), QPointF(35, 13));
    p.setPen(glyphPen(3));
    p.drawLine(QPointF(13, 35), QPointF(35, 13));
}

// A figure sitting cross-legged.
void zen(QPainter& p, const QColor&) {
    p.setPen(Qt::NoPen);
    p.setBrush(kWhite);
    p.drawEllipse(QPointF(24, 13), 4.5, 4.5);
    QPainterPath body;
    body.moveTo(18, 20);
    body.quadTo(24, 18, 30, 20);
    body.lineTo(31, 30);
    body.lineTo(17, 30);
    body.closeSubpath();
    p.drawPath(body);
    p.drawRoundedRect(QRectF(10, 29, 28, 7), 3.5, 3.5);
    p.setPen(glyphPen(3));
    p.setBrush(Qt::NoBrush);
    // Arms resting on the knees.
    p.drawPolyline(QPolygonF({QPointF(18.5, 21), QPointF(14, 27.5), QPointF(19, 30)}));
    p.drawPolyline(QPolygonF({QPointF(29.5, 21), QPointF(34, 27.5), QPointF(29, 30)}));
}

// Three computers joined by a cable: one above, two below.
void network(QPainter& p, const QColor& tile) {
    auto screen = [&](QRectF r) {
        p.setPen(Qt::NoPen);
        p.setBrush(kWhite);
        p.drawRoundedRect(r, 1.5, 1.5);
        p.setBrush(tile.darker(115));
        p.drawRect(r.adjusted(2, 2, -2, -2.5));
    };
    p.setPen(glyphPen(2.5));
    p.drawLine(QPointF(24, 19), QPointF(24, 26));
    p.drawLine(QPointF(15, 26), QPointF(33, 26));
    p.drawLine(QPointF(15, 26), QPointF(15, 30));
    p.drawLine(QPointF(33, 26), QPointF(33, 30));
    screen(QRectF(17, 9, 14, 10));
    screen(QRectF(8, 30, 14, 10));
    screen(QRectF(26, 30, 14, 10));
}

// A gear with eight teeth.
void settings(QPainter& p, const QColor& tile) {
    QPainterPath gear;
    const QPointF c(24, 24);
    const int teeth = 8;
    for (int i = 0; i < teeth * 4; ++i) {
        const qreal angle = (i - 0.5) * 2 * M_PI / (teeth * 4);
        const qreal r = (i % 4 == 0 || i % 4 == 1) ? 15.0 : 11.5;
        const QPointF pt(c.x() + r * qCos(angle), c.y() + r * qSin(angle));
        if (i == 0)
            gear.moveTo(pt);
        else
            gear.lineTo(pt);
    }
    gear.closeSubpath();
    p.setPen(glyphPen(1.5));
    p.setBrush(kWhite);
    p.drawPath(gear);
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawEllipse(c, 5, 5);
}

// A speedometer with its needle high.
void performance(QPainter& p, const QColor& tile) {
    const QRectF dial(9, 11, 30, 30);
    p.setPen(glyphPen(3.5));
    p.setBrush(Qt::NoBrush);
    p.drawArc(dial, -30 * 16, 240 * 16);
    const QPointF c = dial.center();
    for (int i = 0; i <= 4; ++i) {
        const qreal angle = qDegreesToRadians(210.0 - i * 60.0);
        const QPointF outer(c.x() + 10.5 * qCos(angle), c.y() - 10.5 * qSin(angle));
        const QPointF inner(c.x() + 8 * qCos(angle), c.y() - 8 * qSin(angle));
        p.setPen(glyphPen(2));
        p.drawLine(inner, outer);
    }
    const qreal needle = qDegreesToRadians(40.0);
    p.setPen(glyphPen(3));
    p.drawLine(c, QPointF(c.x() + 11 * qCos(needle), c.y() - 11 * qSin(needle)));
    p.setPen(Qt::NoPen);
    p.setBrush(kWhite);
    p.drawEllipse(c, 3.5, 3.5);
    p.setBrush(tile);
    p.drawEllipse(c, 1.2, 1.2);
}

// A lower-case i in a ring.
void informations(QPainter& p, const QColor&) {
    p.setPen(glyphPen(3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(24, 24), 14, 14);
    p.setPen(Qt::NoPen);
    p.setBrush(kWhite);
    p.drawEllipse(QPointF(24, 16.5), 2.6, 2.6);
    p.drawRoundedRect(QRectF(21.8, 21, 4.4, 12.5), 2, 2);
}

// A fox head, drawn in a 32-unit square.
void paintFox(QPainter& p) {
    const QColor fur(240, 128, 40);
    const QColor dark(60, 36, 24);
    p.setPen(Qt::NoPen);
    // Ears.
    p.setBrush(fur);
    p.drawPolygon(QPolygonF({QPointF(6.5, 6), QPointF(13.5, 11), QPointF(8, 15)}));
    p.drawPolygon(QPolygonF({QPointF(25.5, 6), QPointF(18.5, 11), QPointF(24, 15)}));
    p.setBrush(dark);
    p.drawPolygon(QPolygonF({QPointF(8, 8.5), QPointF(11.5, 11.2), QPointF(8.8, 13)}));
    p.drawPolygon(QPolygonF({QPointF(24, 8.5), QPointF(20.5, 11.2), QPointF(23.2, 13)}));
    // Head narrowing to the muzzle.
    QPainterPath head;
    head.moveTo(6, 13);
    head.quadTo(16, 7, 26, 13);
    head.lineTo(16, 27);
    head.closeSubpath();
    p.setBrush(fur);
    p.drawPath(head);
    // White cheeks.
    p.setBrush(QColor(250, 244, 236));
    p.drawPolygon(QPolygonF({QPointF(6, 13), QPointF(13, 18), QPointF(16, 27)}));
    p.drawPolygon(QPolygonF({QPointF(26, 13), QPointF(19, 18), QPointF(16, 27)}));
    // Eyes and nose.
    p.setBrush(dark);
    p.drawEllipse(QPointF(12.5, 15.5), 1.2, 1.2);
    p.drawEllipse(QPointF(19.5, 15.5), 1.2, 1.2);
    p.drawEllipse(QPointF(16, 25.5), 1.8, 1.5);
}

// The application icon: a fox head on a night-blue tile.
QImage appIcon() {
    QImage image = blank(32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paintTile(p, 32, kNightBlue);
    paintFox(p);
    return image;
}

// The Mac application icon's 1024-pixel master: the same tile and fox, scaled so that the tile
// fills the 824-pixel body that macOS icons keep in the middle of their canvas.
QImage macIconMaster() {
    const int canvas = 1024;
    const qreal tileUnits = 32 - 2 * (32 / 24.0);  // the tile's side in the 32-unit drawing
    const qreal scale = 824 / tileUnits;
    QImage image = blank(canvas);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate((canvas - 32 * scale) / 2, (canvas - 32 * scale) / 2);
    p.scale(scale, scale);
    paintTile(p, 32, kNightBlue);
    paintFox(p);
    return image;
}

bool savePng(const QImage& image, const QString& path) {
    if (image.save(path, "PNG")) return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

QImage toolbarIcon(const QColor& colour, const std::function<void(QPainter&, const QColor&)>& glyph) {
    QImage image = blank(48);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paintTile(p, 48, colour);
    glyph(p, colour);
    return image;
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const bool mac = argc == 3 && qstrcmp(argv[1], "--mac") == 0;
    if (argc != 2 && !mac) {
        std::fprintf(stderr, "usage: make_icons <folder>\n       make_icons --mac <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[argc - 1]);
    int failures = 0;
    if (mac) {
        // The sizes an icns holds, each scaled down from the master.
        const QImage master = macIconMaster();
        for (int size : {16, 32, 48, 128, 256, 512, 1024}) {
            const QImage image = size == master.width()
                                     ? master
                                     : master.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            const QString path = folder + QStringLiteral("/icon_%1.png").arg(size);
            if (!savePng(image, path)) ++failures;
        }
        return failures == 0 ? 0 : 1;
    }
    struct Icon {
        const char* name;
        QImage image;
    };
    const Icon icons[] = {
        {"security_x48", toolbarIcon(QColor(46, 110, 214), security)},
        {"Privacy_x48", toolbarIcon(QColor(124, 80, 204), privacy)},
        {"ZenUser_x48", toolbarIcon(QColor(26, 156, 142), zen)},
        {"NetworkLanConnect_x48", toolbarIcon(QColor(230, 132, 30), network)},
        {"System_Settings_x48", toolbarIcon(QColor(96, 110, 128), settings)},
        {"performance_x48", toolbarIcon(QColor(214, 66, 62), performance)},
        {"Informations_x48", toolbarIcon(QColor(28, 140, 200), informations)},
        {"icon32x32", appIcon()},
    };
    for (const Icon& icon : icons) {
        if (!savePng(icon.image, folder + QLatin1Char('/') + QLatin1String(icon.name) + QStringLiteral(".png")))
            ++failures;
    }
    return failures == 0 ? 0 : 1;
}
