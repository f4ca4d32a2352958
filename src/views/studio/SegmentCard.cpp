#include "views/studio/SegmentCard.h"

#include "views/shared/CornerRadius.h"
#include "views/shared/LaidOutText.h"
#include "views/shared/Opacity.h"
#include "views/shared/PlainText.h"
#include "views/shared/SystemColor.h"
#include "views/shared/SystemFont.h"
#include "views/shared/ThumbnailView.h"
#include "views/shared/TypeScale.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {

constexpr int kTextPadding = 4;
constexpr double kSelectedOutline = 2;
constexpr double kOutline = 1;

// Paints the card's face over its thumbnail: the shade, the texts and the outline.
class CardFacePainter : public QObject {
public:
    explicit CardFacePainter(SegmentCard& card) : QObject(&card), card_(card) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            paint(*static_cast<QWidget*>(watched));
        return false;
    }

private:
    void paint(QWidget& face) {
        QPainter painter(&face);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds(face.rect());

        QLinearGradient shade(bounds.center().x(), bounds.center().y(), bounds.center().x(),
                              bounds.bottom());
        shade.setColorAt(0, Qt::transparent);
        shade.setColorAt(1, withOpacity(Qt::black, Opacity::timelineCardShade));
        painter.fillRect(bounds, shade);

        const QFont numberFont = systemFont(TypeScale::label, QFont::Bold);
        const QFont lengthFont = monospacedSystemFont(TypeScale::micro);
        const double lengthHeight = QFontMetricsF(lengthFont).height();
        const QRectF lengthRect(kTextPadding, bounds.bottom() - kTextPadding - lengthHeight,
                                bounds.width() - 2 * kTextPadding, lengthHeight);
        const double numberHeight = QFontMetricsF(numberFont).height();
        const QRectF numberRect(kTextPadding, lengthRect.top() - numberHeight, lengthRect.width(),
                                numberHeight);
        painter.setPen(Qt::white);
        painter.setFont(numberFont);
        painter.drawText(numberRect, Qt::AlignLeft | Qt::AlignBottom,
                         QString::number(card_.index() + 1));
        painter.setFont(lengthFont);
        painter.drawText(lengthRect, Qt::AlignLeft | Qt::AlignBottom, card_.lengthText());

        const double width = card_.isSelected() ? kSelectedOutline : kOutline;
        const QColor colour = card_.isSelected()
                                  ? systemColor(SystemColor::accent, card_.palette())
                                  : withOpacity(systemColor(SystemColor::primary, card_.palette()),
                                                Opacity::timelineCardOutline);
        QPainterPath outline;
        outline.addRoundedRect(bounds.adjusted(width / 2, width / 2, -width / 2, -width / 2),
                               CornerRadius::timelineCard, CornerRadius::timelineCard);
        painter.setPen(QPen(colour, width));
        painter.drawPath(outline);
    }

    SegmentCard& card_;
};

} // namespace

SegmentCard::SegmentCard(QWidget* parent)
    : QAbstractButton(parent), thumbnail_(new ThumbnailView(this)), face_(new QWidget(this)) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    for (QWidget* layer : {static_cast<QWidget*>(thumbnail_), face_})
        layer->setAttribute(Qt::WA_TransparentForMouseEvents);
    face_->installEventFilter(new CardFacePainter(*this));
    setFixedHeight(kHeight);
}

void SegmentCard::setContent(const VideoSegment& segment, qsizetype index, bool selected,
                             const std::optional<QString>& thumbnail) {
    segment_ = segment;
    index_ = index;
    setChecked(selected);
    thumbnail_->setUrl(thumbnail);
    setFixedWidth(widthForLength(segment.end - segment.start));

    const QString number = QString::number(index + 1);
    setToolTip(segment.purpose.isEmpty() ? tr("Cut %1").arg(number)
                                         : plainToolTip(laidOutText(segment.purpose)));
    QString name = tr("Cut %1, %2").arg(number, lengthText());
    if (!segment.purpose.isEmpty())
        name += QStringLiteral(", ") + laidOutText(segment.purpose);
    setAccessibleName(name);
    face_->update();
}

double SegmentCard::length() const {
    return std::max(0.0, segment_.end - segment_.start);
}

QString SegmentCard::lengthText() const {
    return QString::asprintf("%.1f s", length());
}

int SegmentCard::widthForLength(double seconds) {
    if (!(seconds >= 0))
        return kMinimumWidth;
    return static_cast<int>(std::lround(std::min<double>(
        kMaximumWidth, std::max<double>(kMinimumWidth, kWidthPerSecond * seconds))));
}

QSize SegmentCard::sizeHint() const {
    return QSize(widthForLength(segment_.end - segment_.start), kHeight);
}

void SegmentCard::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space)
        return event->ignore();
    QAbstractButton::keyPressEvent(event);
}

void SegmentCard::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space)
        return event->ignore();
    QAbstractButton::keyReleaseEvent(event);
}

void SegmentCard::paintEvent(QPaintEvent*) {
    // The thumbnail and the face drawn over it are the whole card.
}

void SegmentCard::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    thumbnail_->setGeometry(rect());
    face_->setGeometry(rect());
    // The picture is cut to the rounded shape; the face's outline covers the cut edge.
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), CornerRadius::timelineCard, CornerRadius::timelineCard);
    thumbnail_->setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

} // namespace tavrin
