// Widget: rendering each family of the widget from the preview dashboard, as the host does: the
// plug-in's snapshot, a frame with the family's size, and a render into an image.

#include "BenchTable.h"
#include "host/WidgetFamilyNames.h"
#include "host/WidgetFrame.h"
#include "host/WidgetPluginLoader.h"

#include <QApplication>
#include <QImage>
#include <cstdio>

namespace {

// Set in main before the runs start, because a registered benchmark function receives only its
// state. The pointer is borrowed from the loaded bundle, which therefore has to stay alive until
// the last run.
const DesktopWidget* g_widget = nullptr;

void BM_RenderWidget(benchmark::State& state)
{
    const auto family = WidgetFamily(state.range(0));
    const TimelineContext context{family, true};
    for (auto _ : state) {
        WidgetEntryPtr entry;
        // The entry is dereferenced a few lines down, so the provider has to call back before
        // getSnapshot returns.
        g_widget->provider().getSnapshot(context, [&](WidgetEntryPtr e) { entry = std::move(e); });
        WidgetFrame frame(*g_widget, family);
        // Has to come before show(), which then lays the frame out without opening a window.
        frame.setAttribute(Qt::WA_DontShowOnScreen);
        frame.showEntry(*entry);
        frame.show();
        QImage image(frame.size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels. DrawChildren alone leaves out the window
        // background, so whatever the frame does not paint stays transparent.
        image.fill(Qt::transparent);
        frame.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_RenderWidget)
    ->Arg(int(WidgetFamily::Small))
    ->Arg(int(WidgetFamily::Medium))
    ->Arg(int(WidgetFamily::Large))
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // QApplication picks its platform plug-in while it is constructed, so the variable has to be
    // set first; no display is then needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const auto bundle = loadWidgetBundle(widgetPluginFolder());
    if (!bundle || (*bundle)->widgets().isEmpty()) {
        std::fprintf(stderr, "No widget plug-in: %s\n",
                     bundle ? "it offers no widget" : qPrintable(bundle.error()));
        return 1;
    }
    g_widget = (*bundle)->widgets().constFirst();
    CollectedRuns runs;
    if (!runBenchmarks(argc, argv, runs))
        return 1;
    for (const WidgetFamily family :
         {WidgetFamily::Small, WidgetFamily::Medium, WidgetFamily::Large}) {
        // Google Benchmark appends the Arg value to the name after a slash. A family without a
        // collected run gets no row.
        const auto* run = runs.find("BM_RenderWidget/" + std::to_string(int(family)));
        if (!run)
            continue;
        const double ms = millisecondsPerIteration(*run);
        printRow("Rendering the " + familyName(family).toStdString() + " widget from the preview",
                 formatNumber(ms, 1) + " ms", "< 20 ms", ms < 20);
    }
    return 0;
}
