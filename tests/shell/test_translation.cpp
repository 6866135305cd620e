// The viewer in Simplified Chinese: the translation installed as the program installs it,
// before the first window, then the menus with their mnemonics and accelerator texts, the
// prompts, tooltips and status bar, the caption, the dialogs and the messages in Chinese.
#include "Translation.h"
#include "support/ShellFixture.h"

#include <QLabel>
#include <QMenuBar>
#include <QPushButton>

namespace {

class ChineseShellTest : public StartedShellTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_translation.IsLoaded());
        StartedShellTest::SetUp();
    }

    QAction* Action(unsigned nID) const { return Frame()->GetCommandAction(nID); }

    /// Made before the application starts and gone after it ends (TearDown ends it).
    const CTranslation m_translation{QLocale(QLocale::Chinese, QLocale::China)};
};

TEST_F(ChineseShellTest, TheMenusKeepTheirMnemonicsAndAcceleratorTexts)
{
    QStringList menus;
    for (QAction* menu : Frame()->menuBar()->actions())
        menus.append(menu->text());
    EXPECT_EQ(menus,
        (QStringList{QStringLiteral("文件(&F)"), QStringLiteral("编辑(&E)"), QStringLiteral("查看(&V)"),
            QStringLiteral("帮助(&H)")}));

    const struct {
        unsigned nID;
        const char* text;
    } items[] = {
        {ID_FILE_OPEN, "打开(&O)...\tCtrl+O"},
        {ID_FILE_PRINT, "打印(&P)...\tCtrl+P"},
        {ID_EDIT_FIND_PREVIOUS, "查找上一个(&V)\tShift+F3"},
        {ID_VIEW_ZOOM_IN, "放大(&I)\tCtrl+="},
        {ID_APP_EXIT, "退出(&X)"},
        {ID_APP_ABOUT, "关于 Quorlin(&A)..."},
    };
    for (const auto& item : items)
        EXPECT_EQ(Action(item.nID)->text(), QString::fromUtf8(item.text)) << item.text;
    // The keys themselves are the same in every language.
    EXPECT_TRUE(Action(ID_FILE_OPEN)->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_O)));
    // The recent-file placeholder, grayed while the list is empty.
    QMenu* file = Frame()->menuBar()->actions().value(0)->menu();
    ASSERT_NE(file, nullptr);
    Q_EMIT file->aboutToShow();
    EXPECT_EQ(Action(ID_FILE_MRU_FILE1)->text(), QStringLiteral("最近的文件"));
    EXPECT_FALSE(Action(ID_FILE_MRU_FILE1)->isEnabled());
}

TEST_F(ChineseShellTest, PromptsTooltipsStatusBarAndCaptionAreInChinese)
{
    EXPECT_EQ(Action(ID_FILE_PRINT)->statusTip(), QStringLiteral("打印活动文档"));
    EXPECT_EQ(Action(ID_FILE_PRINT)->toolTip(), QStringLiteral("打印"));
    EXPECT_EQ(Action(ID_EDIT_FIND)->statusTip(), QStringLiteral("按标签文字查找样本"));
    EXPECT_EQ(Frame()->GetMessageText(), QStringLiteral("就绪"));
    // The program's name is a name: it stays, in the caption and in the message boxes.
    EXPECT_EQ(Caption(), QStringLiteral("无标题 - Quorlin"));
}

TEST_F(ChineseShellTest, TheAboutBoxIsInChinese)
{
    QString caption;
    QStringList texts;
    QString button;
    m_modals.Then([&](QWidget* dialog) {
        caption = dialog->windowTitle();
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            if (label->pixmap().isNull())
                texts.append(label->text());
        }
        QPushButton* ok = dialog->findChild<QPushButton*>();
        ASSERT_NE(ok, nullptr);
        button = ok->text();
        ModalScript::Later(ok, [](QWidget* w) { static_cast<QPushButton*>(w)->click(); });
    });
    Command(ID_APP_ABOUT);
    EXPECT_EQ(caption, QStringLiteral("关于 Quorlin"));
    EXPECT_EQ(texts.value(0),
        QStringLiteral("Quorlin 版本 ") + QStringLiteral(QUORLIN_VERSION).section(QLatin1Char('.'), 0, 1));
    EXPECT_EQ(button, QStringLiteral("确定"));
}

TEST_F(ChineseShellTest, ADamagedFileIsReportedInChinese)
{
    // Three records, the second with more ground-truth lines than a sample keeps.
    tcs::Writer w;
    w.Header();
    for (int k = 1; k <= 3; ++k)
        w.Add(k == 2 ? tcs::MakeRecord(20, 10, "12", std::vector<tcs::Line>(25, tcs::Line{1, 1, 5, 5}))
                     : tcs::MakeRecord(20, 10));
    const QString path = m_files.Save(w, "broken.tcs");
    ShownMessage shown;
    ShownFileDialog dialog;
    m_modals.Then(ChooseFile(path, &dialog)).Then(AcceptMessage(&shown));
    Command(ID_FILE_OPEN);
    EXPECT_EQ(dialog.nameFilters, QStringList{QStringLiteral("带真值的脱机手写粘连字符串(*.tcs)")});
    ASSERT_EQ(shown.count, 1);
    EXPECT_EQ(shown.caption, QStringLiteral("Quorlin"));
    EXPECT_EQ(shown.text,
        QStringLiteral("文件 broken.tcs 已损坏。\n记录 2（字节 %1 处）：真值线数 25 超过 20；"
                       "跳过第 21 至 25 条真值线。\n已显示能够读取的部分。")
            .arg(View()->Sample(1).nOffset));

    WaitForTotals();
    EXPECT_EQ(LocationPane(), QStringLiteral("第 1 页，共 1 页 · 样本 1–3，共 3 个 · 文件已损坏"));
    Paint();
    EXPECT_EQ(Caption(), QStringLiteral("broken--第 1 页 - Quorlin"));
}

} // namespace
