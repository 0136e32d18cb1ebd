/*
 * Adjusts a base style through QProxyStyle. It supplies a fixed table of pixel metrics, given at
 * 96 DPI and scaled by the font's DPI, and adds padding to a few widget sizes. It also draws flat
 * frames for focus rectangles, item views and combo-box pop-ups. Every metric, size and element
 * not handled here falls through to the base style.
 */
#include "utils1/kv_proxystyle/kv_proxystyle.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPainter>
#include <QStyleOption>
#include <QStyleOptionButton>
#include <QWidget>

#include <cmath>
#include <optional>

namespace utils {

namespace {

// Values are in pixels at 96 DPI; nullopt means the base style decides.
std::optional<int> fixed_metric(QStyle::PixelMetric metric, const QWidget* widget) {
    const bool top_level = widget != nullptr && widget->isWindow();
    switch (metric) {
    case QStyle::PM_ButtonMargin:
        return 6;
    case QStyle::PM_DefaultFrameWidth:
        return 1;
    case QStyle::PM_TabBarTabHSpace:
        return 16;
    case QStyle::PM_TabBarTabVSpace:
        return 8;
    case QStyle::PM_SmallIconSize:
        return 16;
    case QStyle::PM_LayoutLeftMargin:
    case QStyle::PM_LayoutTopMargin:
    case QStyle::PM_LayoutRightMargin:
    case QStyle::PM_LayoutBottomMargin:
        // Windows get wider margins than layouts nested inside other widgets.
        return top_level ? 11 : 6;
    case QStyle::PM_LayoutHorizontalSpacing:
    case QStyle::PM_LayoutVerticalSpacing:
        return 4;
    default:
        return std::nullopt;
    }
}

} // namespace

KavelProxyStyle::KavelProxyStyle(QStyle* base) : QProxyStyle(base) {}

int KavelProxyStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                                 const QWidget* widget) const {
    const std::optional<int> value = fixed_metric(metric, widget);
    if (!value)
        return QProxyStyle::pixelMetric(metric, option, widget);
    // Without an option there is no font to measure, so the value stays unscaled at 96 DPI.
    const double dpi = option != nullptr ? option->fontMetrics.fontDpi() : 96.0;
    // For example, a button margin of 6 at a font DPI of 144 gives round(6 × 144 / 96) = 9.
    return static_cast<int>(std::round(*value * dpi / 96.0));
}

QSize KavelProxyStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                        const QWidget* widget) const {
    // The base size comes first; the cases below only pad or widen it.
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    switch (type) {
    case CT_ToolButton:
        result += QSize(6, 6);
        break;
    case CT_LineEdit:
        result += QSize(4, 4);
        break;
    case CT_PushButton:
        // The cast yields null for any other option type, and the size is then left as the base
        // style gave it.
        if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
            if (!button->text.isEmpty()) {
                // Buttons with text are at least 60 pixels wide; icon-only buttons keep their
                // natural width.
                result.setWidth(std::max(result.width(), 60));
                if (!button->icon.isNull() && button->iconSize.height() > 16)
                    result.setHeight(result.height() + 2);
            }
        }
        break;
    default:
        break;
    }
    return result;
}

void KavelProxyStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const {
    // A quiet one-pixel focus ring in the highlight colour instead of fusion's heavier frame.
    if (element == PE_FrameFocusRect && option != nullptr) {
        painter->save();
        QColor colour = option->palette.color(QPalette::Highlight);
        // 160 of 255 makes the ring partly see-through over the widget below.
        colour.setAlpha(160);
        painter->setPen(QPen(colour, 1));
        painter->setBrush(Qt::NoBrush);
        // A one-pixel pen drawing a rectangle covers one pixel beyond its width and height, so the
        // rectangle is shrunk by one to stay inside option->rect.
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
        return;
    }
    // Item views and combo-box pop-ups get a plain frame in the palette's mid colour.
    if (element == PE_Frame && option != nullptr &&
        (qobject_cast<const QAbstractItemView*>(widget) != nullptr ||
         (widget != nullptr && qobject_cast<const QComboBox*>(widget->parentWidget()) != nullptr))) {
        painter->save();
        painter->setPen(option->palette.color(QPalette::Mid));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void KavelProxyStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                         QPainter* painter, const QWidget* widget) const {
    // Forwards every complex control unchanged to the base style.
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

} // namespace utils
