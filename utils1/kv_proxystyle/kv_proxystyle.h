#pragma once

#include <QProxyStyle>

namespace utils {

// The program's look: Qt's "fusion" with tighter, fixed metrics that scale with the font's DPI, so
// that the windows keep the same proportions on every desktop theme.
class KavelProxyStyle : public QProxyStyle {
    Q_OBJECT

public:
    explicit KavelProxyStyle(QStyle* base);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget = nullptr) const override;
};

} // namespace utils
