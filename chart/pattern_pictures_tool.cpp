// Draws the README's picture of the long-storm patterns: one 1440-minute
// storm of Suzhou's formula (5 years, r = 0.77) in 5-minute blocks as the
// Chicago storm's own blocks, as nested blocks of one frequency and as the
// same-frequency storm of a template, one above the other, each by the
// exports' own rows and drawn as the saved pictures draw blocks.
//
//   chicago-storm-pattern-pictures OUT.png TEMPLATE.csv

#include <cstdio>
#include <memory>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "chart/fonts.h"
#include "chart/report_chart.h"
#include "export/export_rows.h"
#include "platform/errors.h"
#include "storm/series.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUT.png TEMPLATE.csv\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        const chicago::TStormParameters params = chicago::ReadStormParameters(
            chicago::TStormTexts{"3000.823", "18.415", "1.24", "0.785", "5", "1440", "0.77"}, nullptr, ".");
        const chicago::TRainSeries series = chicago::BuildChicagoSeries(params);
        const auto stormTemplate = std::make_shared<const chicago::TStormTemplate>(
            chicago::ReadStormTemplateFile(argv[2]));
        struct Panel {
            chicago::TStormPattern pattern;
            QString label;
        };
        const Panel panels[] = {
            {chicago::TStormPattern::Chicago, QStringLiteral("芝加哥雨型（--step 5）")},
            {chicago::TStormPattern::Nested, QStringLiteral("嵌套时段雨型（--pattern nested --step 5）")},
            {chicago::TStormPattern::SameFrequency,
             QStringLiteral("同频率分析法（--pattern same-frequency --template %1 --step 5）")
                 .arg(QString::fromLocal8Bit(argv[2]).section(QLatin1Char('/'), -1))},
        };
        const int width = 1200, height = 420;
        QImage image(width, height * 3, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        for (int k = 0; k < 3; ++k) {
            chicago::TExportSettings settings;
            settings.step = 5;
            settings.pattern = panels[k].pattern;
            settings.stormTemplate = stormTemplate;
            chicago::TExportRows rows(settings);
            rows.Prepare(params, series);
            std::vector<QPointF> points;
            for (std::size_t i = 0; i < rows.size(); ++i)
                points.emplace_back(static_cast<double>(rows.StartMinute(i)), rows.Intensity()[i]);
            const QRectF target(0, k * height, width, height);
            chicago::PaintReportChart(painter, target, points, chicago::TChartBlocks{5, {}});
            painter.setPen(Qt::black);
            painter.setFont(chicago::CjkFont(18, true));
            painter.drawText(target.adjusted(110, 50, -20, 0), Qt::AlignLeft | Qt::AlignTop, panels[k].label);
        }
        painter.end();
        if (!image.save(QString::fromLocal8Bit(argv[1])))
            throw chicago::EException("cannot write the picture");
    } catch (const chicago::EException& e) {
        std::fprintf(stderr, "%s\n", e.message().c_str());
        return 1;
    }
    return 0;
}
