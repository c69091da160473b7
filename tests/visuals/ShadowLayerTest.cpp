/*
 * Checks where a shadow layer sits in the widget tree and how it follows its owner. By default it
 * is a sibling of the owner; given a host, it becomes the host's child and tracks the whole branch
 * between them. The tests look the layer up in the tree, since its parent holds it.
 */
#include "visuals/ShadowLayer.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Looks at direct children only, so a layer in the container isn't mistaken for one in the host.
ShadowLayer* layerOf(const QWidget* parent)
{
    return parent->findChild<ShadowLayer*>(QString(), Qt::FindDirectChildrenOnly);
}

// A host with a tight container at (20, 30) holding a 36 × 36 owner at (0, 0).
struct TightBranch {
    QWidget host;
    QWidget* container = new QWidget(&host);
    QWidget* owner = new QWidget(container);

    TightBranch()
    {
        host.resize(200, 200);
        container->setGeometry(20, 30, 36, 36);
        owner->setGeometry(0, 0, 36, 36);
    }
};

TEST(ShadowLayer, LiesBeneathItsOwnerAndReachesPastIt)
{
    TightBranch branch;
    new ShadowLayer(branch.owner, {Qt::black, 8, {0, 3}});
    branch.host.show();
    const ShadowLayer* layer = layerOf(branch.container);
    ASSERT_NE(layer, nullptr);
    // Five pixels past the 36 pixel owner on each side.
    EXPECT_TRUE(layer->geometry().contains(QRect(-5, -5, 46, 46)));
    EXPECT_TRUE(layer->isVisible());
}

TEST(ShadowLayer, InARoomierHostFollowsTheOwnersBranch)
{
    TightBranch branch;
    new ShadowLayer(branch.owner, {Qt::black, 8, {0, 3}}, &branch.host);
    branch.host.show();
    const ShadowLayer* layer = layerOf(&branch.host);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layerOf(branch.container), nullptr);
    // Centred on the owner in the host's coordinates, beyond the container's edges.
    EXPECT_EQ(layer->geometry().center(), QRect(20, 30, 36, 36).center());
    EXPECT_TRUE(layer->geometry().contains(QRect(10, 20, 56, 56)));

    // Just beneath the container, so nothing of the host's comes between.
    const QObjectList children = branch.host.children();
    // Qt stacks siblings in child order, so the index just before the container's means directly
    // beneath it.
    EXPECT_EQ(children.indexOf(layer) + 1, children.indexOf(branch.container));

    // The container moves and hides here, not the owner, so the layer has to watch the widgets in
    // between too.
    branch.container->move(100, 90);
    EXPECT_EQ(layer->geometry().center(), QRect(100, 90, 36, 36).center());
    branch.container->hide();
    EXPECT_FALSE(layer->isVisible());
    branch.container->show();
    EXPECT_TRUE(layer->isVisible());

    // The layer is the host's child, so Qt's parent ownership alone would not remove it with the
    // owner.
    delete branch.owner;
    EXPECT_EQ(layerOf(&branch.host), nullptr);
}

} // namespace
