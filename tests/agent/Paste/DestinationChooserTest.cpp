// Move To and Copy To: the open panel for one folder, and the copy or move that its
// confirmation runs; cancelling does nothing.
#include "PasteFixture.h"

#include "TondraCommands.h"
#include "TondraNotifications.h"
#include "qt/EventLoop.h"

TEST_F(PasteTest, TheChooserAsksForOneFolderAndPastesThere) {
    std::string file = makeFile("Moved.txt", "moved");
    putOnClipboard({file}, kTondraCmdCopy);
    answer("choose " + mDestination);

    mController->copyOrMoveFiles(kTondraMoveToNotification);

    ASSERT_TRUE(runEventLoopUntil([&] { return Exists(mDestination + "/Moved.txt"); })) << log();
    EXPECT_FALSE(Exists(file));
    // Move To leaves copied items: the clipboard still holds the item, at its new place.
    EXPECT_EQ(clipboardItemCount(), 1u);
    ASSERT_EQ(shown().size(), 1);
    const QJsonObject panel = shown()[0];
    EXPECT_EQ(panel["kind"].toString(), "open-panel");
    EXPECT_EQ(panel["prompt"].toString(), "Choose");
    EXPECT_FALSE(panel["allowsMultipleSelection"].toBool());
    EXPECT_TRUE(panel["canChooseDirectories"].toBool());
    EXPECT_FALSE(panel["canChooseFiles"].toBool());
    EXPECT_TRUE(panel["canCreateDirectories"].toBool());

    std::string copies = makeFolder("Copies");
    answer("choose " + copies);
    mController->copyOrMoveFiles(kTondraCopyToNotification);
    ASSERT_TRUE(runEventLoopUntil([&] { return Exists(copies + "/Moved.txt"); })) << log();
    EXPECT_EQ(ReadFile(mDestination + "/Moved.txt"), "moved");
}

TEST_F(PasteTest, CancellingTheChooserOrAnUnknownOperationDoesNothing) {
    std::string file = makeFile("Stays.txt", "stays");
    putOnClipboard({file}, kTondraCmdCopy);
    answer("cancel");

    mController->copyOrMoveFiles(kTondraMoveToNotification);
    ASSERT_TRUE(runEventLoopUntil([&] { return shown().size() == 1; }));
    {
        // The cancelled panel leaves the screen before the next answer is given.
        QEventLoop loop;
        QTimer::singleShot(500, &loop, &QEventLoop::quit);
        loop.exec();
    }
    answer("choose " + mDestination);
    mController->copyOrMoveFiles(QStringLiteral("com.zindor.TondraAgent.Elsewhere"));
    ASSERT_TRUE(runEventLoopUntil([&] { return shown().size() == 2; }));
    // Time for a completion that must not come.
    QEventLoop loop;
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    loop.exec();

    EXPECT_EQ(ReadFile(file), "stays");
    EXPECT_FALSE(Exists(mDestination + "/Stays.txt"));
    EXPECT_EQ(clipboardItemCount(), 1u);
}
