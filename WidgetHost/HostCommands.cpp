/*
 * Runs the host's one-shot commands and gives their exit codes. Printing an entry, listing texts
 * and writing a PNG share one path: provideEntry() asks the widget's provider, a null entry ends
 * the command through fail(), and frameFor() builds an offscreen frame where a view is needed.
 * Running an intent skips that path and searches the bundle instead. Results go to standard output
 * or the PNG file, and errors to standard error through reportError().
 */
#include "HostCommands.h"

#include "VisibleTexts.h"
#include "WidgetFrame.h"

#include <QImage>
#include <QJsonDocument>
#include <QPainter>

#include <cstdio>
#include <optional>

namespace {

struct ProvidedEntry {
    WidgetEntryPtr entry;
    // A gallery snapshot comes without a reload policy.
    std::optional<double> reloadAfter;
};

// What a placed widget shows, or with `preview` what the widget gallery shows.
ProvidedEntry provideEntry(const DesktopWidget& widget, WidgetFamily family, bool preview)
{
    const TimelineContext context{family, preview};
    ProvidedEntry provided;
    if (preview) {
        // The lambda fills a local that is returned right after, so the provider has to call its
        // completion before getSnapshot() returns; getTimeline() below relies on the same.
        widget.provider().getSnapshot(context,
                                      [&](WidgetEntryPtr entry) { provided.entry = entry; });
    } else {
        // An empty timeline leaves the entry null, which the callers report as a failure.
        widget.provider().getTimeline(context, [&](Timeline timeline) {
            if (!timeline.entries.isEmpty())
                provided.entry = timeline.entries.first();
            provided.reloadAfter = timeline.reloadAfter;
        });
    }
    return provided;
}

void writeLine(FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

int fail(const QString& message)
{
    reportError(message);
    return 1;
}

// A frame laid out and polished as it would be on screen, but never shown there.
std::unique_ptr<WidgetFrame> frameFor(const DesktopWidget& widget, WidgetFamily family,
                                      const WidgetEntry& entry)
{
    auto frame = std::make_unique<WidgetFrame>(widget, family);
    // Has to be set before show(), which is what triggers the polishing and layout.
    frame->setAttribute(Qt::WA_DontShowOnScreen);
    frame->showEntry(entry);
    frame->show();
    return frame;
}

} // namespace

int renderEntryToPng(const DesktopWidget& widget, WidgetFamily family, bool preview,
                     const QString& outputPath, qreal scale)
{
    const ProvidedEntry provided = provideEntry(widget, family, preview);
    if (!provided.entry)
        return fail(QStringLiteral("The widget provided no entry."));
    const auto frame = frameFor(widget, family, *provided.entry);
    // The size rounds to whole device pixels: a large frame of 364 by 382 becomes 728 by 764 at
    // scale 2, while scale 0.001 gives 0 by 0 and so a null image.
    QImage image(frame->size() * scale, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return fail(QStringLiteral("Cannot render at scale %1.").arg(scale));
    // With the ratio set before rendering, the frame paints in its own logical pixels and still
    // fills the enlarged image.
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground leaves out the frame's own backdrop, so the
    // rounded corners stay transparent.
    frame->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    if (!image.save(outputPath, "PNG"))
        return fail(QStringLiteral("Cannot write %1.").arg(outputPath));
    return 0;
}

int printEntry(const DesktopWidget& widget, bool preview)
{
    const ProvidedEntry provided = provideEntry(widget, WidgetFamily::Large, preview);
    if (!provided.entry)
        return fail(QStringLiteral("The widget provided no entry."));
    QJsonObject object = provided.entry->toJson();
    object.insert(QLatin1String("reloadAfter"),
                  provided.reloadAfter ? QJsonValue(*provided.reloadAfter) : QJsonValue());
    writeLine(stdout, QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
    return 0;
}

int printVisibleTexts(const DesktopWidget& widget, WidgetFamily family, bool preview)
{
    const ProvidedEntry provided = provideEntry(widget, family, preview);
    if (!provided.entry)
        return fail(QStringLiteral("The widget provided no entry."));
    const auto frame = frameFor(widget, family, *provided.entry);
    for (const QString& text : visibleTexts(frame.get()))
        writeLine(stdout, text);
    return 0;
}

int runIntentOnce(const WidgetBundle& bundle, const QString& identifier)
{
    QStringList known;
    for (const DesktopWidget* widget : bundle.widgets()) {
        for (const WidgetIntent* intent : widget->intents()) {
            // The first match runs and ends the search, so the collected names matter only when
            // nothing matched.
            if (intent->identifier() == identifier) {
                intent->perform();
                return 0;
            }
            known.append(intent->identifier());
        }
    }
    return fail(QStringLiteral("Unknown intent \"%1\"; known: %2.")
                    .arg(identifier, known.join(QStringLiteral(", "))));
}

void reportError(const QString& message)
{
    writeLine(stderr, QStringLiteral("meterly-widget-host: ") + message);
}
