// The panel and the settings window read through AT-SPI by another process, the way a screen
// reader reads them: every account, limit, credit, chart day and control has a name it can speak.

#include "SampleDashboard.h"
#include "UiTestSupport.h"
#include "shared/LocalizedText.h"
#include "views/MenuPanelView.h"
#include "views/SettingsView.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QWidget>

namespace {

struct Element {
    QString role;
    QString name;
    QString description;
    QStringList states;
    qsizetype childCount = 0;

    bool is(const char* state) const { return states.contains(QLatin1String(state)); }
};

// One window's elements, depth first.
using Elements = QList<Element>;

void collect(const QJsonObject& node, Elements& into)
{
    const QJsonArray children = node.value("children").toArray();
    Element element{node.value("role").toString(),
                    node.value("name").toString(),
                    node.value("description").toString(),
                    {},
                    children.size()};
    for (const QJsonValue& state : node.value("states").toArray())
        element.states.append(state.toString());
    into.append(element);
    for (const QJsonValue& child : children)
        collect(child.toObject(), into);
}

class AccessibilityTree : public UiTest {
protected:
    // The windows of this process as AT-SPI gives them, keyed by window title.
    std::optional<QHash<QString, Elements>> readTree(int windows)
    {
        QProcess reader;
        reader.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(ATSPI_TREE_SCRIPT),
                      QString::number(QCoreApplication::applicationPid()),
                      QString::number(windows)});
        // The bridge answers the reader from this thread's event loop. Walking the whole tree over
        // the accessibility bus takes far longer than anything else a test waits for.
        const bool ended = waitUntil([&] { return reader.state() == QProcess::NotRunning; },
                                     scaledTime(std::chrono::seconds(90)));
        if (!ended) {
            reader.kill();
            reader.waitForFinished();
        }
        const QString errors = QString::fromLocal8Bit(reader.readAllStandardError());
        if (reader.exitCode() == 77) {
            m_skipReason = errors;
            return std::nullopt;
        }
        EXPECT_TRUE(ended && reader.exitCode() == 0) << errors.toStdString();
        QHash<QString, Elements> tree;
        for (const QJsonValue& window :
             QJsonDocument::fromJson(reader.readAllStandardOutput()).array()) {
            Elements elements;
            collect(window.toObject(), elements);
            tree.insert(window.toObject().value("name").toString(), elements);
        }
        return tree;
    }

    QString m_skipReason;
};

const Element* named(const Elements& elements, const QString& name)
{
    const auto found = std::find_if(elements.cbegin(), elements.cend(),
                                    [&](const Element& element) { return element.name == name; });
    return found == elements.cend() ? nullptr : &*found;
}

QStringList namesMatching(const Elements& elements, const QString& pattern)
{
    const QRegularExpression expression(pattern);
    QStringList names;
    for (const Element& element : elements) {
        if (expression.match(element.name).hasMatch())
            names.append(element.name);
    }
    return names;
}

// Every control a user can reach, and every card, says what it is and what it is called: no
// "filler", no nameless stop. (A closed picker's list and a hidden label are not reached.)
void expectNamedWithARole(const Elements& elements, const QStringList& cards)
{
    for (const Element& element : elements) {
        if (!element.is("focusable") || !element.is("showing"))
            continue;
        EXPECT_FALSE(element.name.trimmed().isEmpty()) << element.role.toStdString();
        EXPECT_NE(element.role, "filler") << element.name.toStdString();
    }
    for (const QString& card : cards) {
        const auto found =
            std::find_if(elements.cbegin(), elements.cend(), [&](const Element& element) {
                return element.name == card && element.childCount > 0;
            });
        ASSERT_NE(found, elements.cend()) << card.toStdString();
        EXPECT_NE(found->role, "filler") << card.toStdString();
    }
}

TEST_F(AccessibilityTree, PanelAndSettingsSpeakEveryPartAndControl)
{
    CodexDashboardSnapshot dashboard = sampleDashboard(kNow);
    dashboard.accounts[1].errorMessage =
        QStringLiteral("Codex app server: the read took longer than 30 seconds.");
    seedDashboard(dashboard);
    seedProfiles(sampleProfiles());
    makeModel();
    MenuPanelView panel(*m_model, m_clock);
    panel.show();
    SettingsView settings(*m_model, m_clock);
    settings.show();
    settle();

    const auto tree = readTree(2);
    if (!tree)
        GTEST_SKIP() << m_skipReason.toStdString();
    ASSERT_TRUE(tree->contains("Meterly"));
    ASSERT_TRUE(tree->contains("Meterly Settings"));
    const Elements& panelTree = tree->value("Meterly");
    EXPECT_EQ(panelTree.constFirst().role, "frame");

    // Each card is named after its account and holds what the card shows.
    for (const char* account : {"Personal", "Work"}) {
        EXPECT_TRUE(std::any_of(panelTree.cbegin(), panelTree.cend(), [&](const Element& element) {
            return element.name == account && element.childCount > 0;
        })) << account;
    }

    // Each limit is one element: what a reader says, with nothing inside to read twice.
    const QString fiveHour = QStringLiteral("5-hour, 62 percent remaining, resets ") +
                             relativeTimeText(kNow + 2 * 3600 + 14 * 60, kNow);
    const Element* limit = named(panelTree, fiveHour);
    ASSERT_TRUE(limit) << fiveHour.toStdString();
    EXPECT_EQ(limit->childCount, 0);
    EXPECT_EQ(namesMatching(panelTree, "^(5-hour|Weekly), \\d+ percent remaining, resets ").size(),
              4);

    const QStringList credits = namesMatching(panelTree, "^Reset credit ");
    ASSERT_EQ(credits.size(), 3) << credits.join('\n').toStdString();
    EXPECT_TRUE(credits.at(0).startsWith("Reset credit 01, Expires Thursday, April 9, 2026"))
        << credits.at(0).toStdString();
    EXPECT_EQ(credits.at(2), "Reset credit 03, No expiration date");

    // One bar per day of the week, for each account with usage; the days still to come have no
    // usage yet rather than none.
    EXPECT_EQ(namesMatching(panelTree, "^\\w+day, \\w+ \\d+, 2026, [\\d,]+ tokens$").size(), 8);
    EXPECT_TRUE(named(panelTree, "Wednesday, April 8, 2026, 1,120,000 tokens"));
    EXPECT_EQ(namesMatching(panelTree, "^\\w+day, \\w+ \\d+, 2026, no data yet$").size(), 6);
    EXPECT_TRUE(named(panelTree, "Thursday, April 9, 2026, no data yet"));

    // A failed read is described in words, not in the tool tip's markup.
    const Element* warning =
        named(panelTree, "Codex app server: the read took longer than 30 seconds.");
    ASSERT_TRUE(warning);
    EXPECT_EQ(warning->description, "Codex app server: the read took longer than 30 seconds.");

    const Element* list = named(panelTree, "Usage limits");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->role, "panel");
    EXPECT_GT(list->childCount, 0);
    expectNamedWithARole(panelTree, {"Personal", "Work"});

    const Element* previous = named(panelTree, "Previous usage week");
    const Element* next = named(panelTree, "Next usage week");
    ASSERT_TRUE(previous && next);
    EXPECT_EQ(previous->role, "push button");
    EXPECT_TRUE(previous->is("enabled"));
    EXPECT_FALSE(next->is("enabled"));
    for (const char* button : {"Sync all", "Accounts", "Quit"}) {
        const Element* found = named(panelTree, button);
        ASSERT_TRUE(found) << button;
        EXPECT_EQ(found->role, "push button") << button;
        EXPECT_TRUE(found->is("enabled")) << button;
    }

    const Elements& settingsTree = tree->value("Meterly Settings");
    for (const char* control :
         {"Executable path", "Find Automatically", "Personal \u2014 name", "Work \u2014 name",
          "Work \u2014 Codex folder", "Remove Work from this dashboard", "Add Account Folder\u2026",
          "Launch at login", "Warn at", "Warn again at", "Refresh Now"})
        EXPECT_TRUE(named(settingsTree, control)) << control;
    // The picker is named for what it sets, not by its current choice.
    const auto pickers =
        std::count_if(settingsTree.cbegin(), settingsTree.cend(), [](const Element& element) {
            return element.role == "combo box" && element.name == "Refresh every";
        });
    EXPECT_EQ(pickers, 1);
    EXPECT_EQ(settingsTree.constFirst().role, "frame");
    expectNamedWithARole(settingsTree, {});
}

TEST_F(AccessibilityTree, AReaderHearsTheWeekItPagedTo)
{
    seedDashboard(sampleDashboard(kNow));
    seedProfiles(sampleProfiles());
    makeModel();
    MenuPanelView panel(*m_model, m_clock);
    panel.show();
    settle();
    auto* previous = panel.findChild<QPushButton*>("previousWeekButton");
    ASSERT_TRUE(previous);

    // A reader listening the way Orca does, for notifications that show.
    QProcess listener;
    listener.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral(ATSPI_NOTICES_SCRIPT),
                    QString::number(QCoreApplication::applicationPid()), QStringLiteral("1")});
    QByteArray heard;
    const bool listening = waitUntil(
        [&] {
            heard += listener.readAllStandardOutput();
            return heard.contains("ready\n") || listener.state() == QProcess::NotRunning;
        },
        scaledTime(std::chrono::seconds(30)));
    if (listener.state() == QProcess::NotRunning && listener.exitCode() == 77)
        GTEST_SKIP() << listener.readAllStandardError().toStdString();
    ASSERT_TRUE(listening && heard.contains("ready\n"));

    previous->click();
    const bool ended = waitUntil([&] { return listener.state() == QProcess::NotRunning; },
                                 scaledTime(std::chrono::seconds(30)));
    if (!ended) {
        listener.kill();
        listener.waitForFinished();
    }
    heard += listener.readAllStandardOutput();
    EXPECT_EQ(listener.exitCode(), 0) << listener.readAllStandardError().toStdString();
    const QByteArray line = heard.mid(heard.indexOf("ready\n") + 6).trimmed();
    const QJsonObject notice = QJsonDocument::fromJson(line).object();
    const QString range = textOf(&panel, "weekRangeLabel");
    ASSERT_FALSE(range.isEmpty());
    EXPECT_EQ(notice.value("name").toString(), "Usage week " + range) << line.toStdString();
}

} // namespace
