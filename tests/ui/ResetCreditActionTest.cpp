// "Use Reset Credit…" as a user meets it: the question replaces the last outcome, the confirming
// button looks like a button, and a screen reader hears each outcome once however often the
// panel rebuilds the card.

#include "views/ResetCreditAction.h"

#include "TestChildren.h"
#include "UiTestSupport.h"
#include "visuals/Palette.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>

namespace {

// What the notice for a screen reader says as the action shows; empty when it says nothing.
// (The accessibility test hears such a notice through AT-SPI.)
QString spoken(const ResetCreditAction& action)
{
    const auto* notice = action.findChild<QWidget*>("spokenNotice");
    return notice && notice->isVisible() ? notice->accessibleName() : QString();
}

class UiResetCredit : public UiTest {
protected:
    ResetCreditAction& show(const QString& account, const ResetCreditUse& use)
    {
        m_action = std::make_unique<ResetCreditAction>(
            "id-" + account, account, use, [this] { ++m_used; }, &m_heard);
        m_action->resize(330, m_action->sizeHint().height());
        m_action->show();
        settle();
        return *m_action;
    }

    // What outlives the cards in the panel.
    HeardOutcomes m_heard;
    std::unique_ptr<ResetCreditAction> m_action;
    int m_used = 0;
};

TEST_F(UiResetCredit, AskingAgainHidesTheLastOutcome)
{
    ResetCreditAction& action =
        show("Work", {false, "Codex did not respond within 10 seconds.", true});
    auto* message = child<QLabel>(&action, "resetCreditMessage");
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->isVisible());

    child<QPushButton>(&action, "useResetCreditButton")->click();
    EXPECT_TRUE(child<QWidget>(&action, "resetCreditQuestion")->isVisible());
    EXPECT_FALSE(message->isVisible());
    // The keyboard follows into the question, on the answer that spends nothing.
    EXPECT_EQ(action.focusWidget(), child<QPushButton>(&action, "cancelResetCreditButton"));
    child<QPushButton>(&action, "confirmResetCreditButton")->click();
    EXPECT_EQ(m_used, 1);
    EXPECT_FALSE(message->isVisible());
}

TEST_F(UiResetCredit, AReaderHearsEachOutcomeOnceThoughTheCardIsRebuilt)
{
    const ResetCreditUse used{false, "Reset credit used. Limits reset.", false};
    EXPECT_EQ(spoken(show("Personal", used)), "Reset credit used. Limits reset.");

    // The panel rebuilds its cards on every refresh; the same outcome is not said again.
    EXPECT_EQ(spoken(show("Personal", used)), "");
    EXPECT_EQ(spoken(show("Personal", used)), "");

    // Another account's outcome, and a second use with the same words, are new.
    EXPECT_EQ(spoken(show("Work", {false, "Codex did not respond within 10 seconds.", true})),
              "Codex did not respond within 10 seconds.");
    ResetCreditAction& again = show("Personal", used);
    child<QPushButton>(&again, "useResetCreditButton")->click();
    child<QPushButton>(&again, "confirmResetCreditButton")->click();
    EXPECT_EQ(spoken(show("Personal", {true, std::nullopt, false})), "");
    EXPECT_EQ(spoken(show("Personal", used)), "Reset credit used. Limits reset.");
}

// Share of the image's pixels close to `colour`.
double shareNear(const QImage& image, const QColor& colour)
{
    qsizetype close = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor seen = image.pixelColor(x, y);
            close += seen.alpha() > 200 && std::abs(seen.red() - colour.red()) < 30 &&
                     std::abs(seen.green() - colour.green()) < 30 &&
                     std::abs(seen.blue() - colour.blue()) < 30;
        }
    }
    return double(close) / double(image.width() * image.height());
}

TEST_F(UiResetCredit, TheConfirmingButtonIsFilledAndShowsKeyboardFocusWithARing)
{
    ResetCreditAction& action = show("Work", {});
    child<QPushButton>(&action, "useResetCreditButton")->click();
    auto* confirm = child<QPushButton>(&action, "confirmResetCreditButton");
    auto* cancel = child<QPushButton>(&action, "cancelResetCreditButton");
    ASSERT_TRUE(confirm && cancel);

    const auto drawn = [](QPushButton* button, bool keyboardFocus) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.state &= ~(QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange);
        if (keyboardFocus)
            option.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
        QImage image(button->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        button->style()->drawControl(QStyle::CE_PushButton, &option, &painter, button);
        return image;
    };
    // Most of the confirming button is its indigo fill; Cancel stays text.
    EXPECT_GT(shareNear(drawn(confirm, false), Palette::indigo()), 0.5);
    EXPECT_LT(shareNear(drawn(cancel, false), Palette::indigo()), 0.05);
    // The ring runs around the fill, only while the keyboard has the focus there.
    for (const QPoint edge : {QPoint(confirm->width() / 2, 1), QPoint(1, confirm->height() / 2)}) {
        EXPECT_LT(drawn(confirm, false).pixelColor(edge).alpha(), 50);
        EXPECT_EQ(
            shareNear(drawn(confirm, true).copy(QRect(edge, QSize(1, 1))), Palette::periwinkle()),
            1);
    }

    action.resize(330, action.sizeHint().height());
    EXPECT_TRUE(looksDrawn(renderToPng(&action, "reset-credit-question")));
}

} // namespace
