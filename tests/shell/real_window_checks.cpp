// Checks that need a real X display; run by real_window_test.sh after it has set the display's
// keyboard, and not by ctest on its own. QUORLIN_EXPECT_CAPS_LOCK says what Caps Lock is now.
#include "platform/KeyLocks.h"
#include "tests/support/ShellFixture.h"

namespace {

using RealKeyboard = ShellTest;

TEST_F(RealKeyboard, CapIndicatorFollowsCapsLock)
{
    const QByteArray expected = qgetenv("QUORLIN_EXPECT_CAPS_LOCK");
    ASSERT_FALSE(expected.isEmpty()) << "set QUORLIN_EXPECT_CAPS_LOCK to 0 or 1";
    const bool on = expected == "1";
    EXPECT_EQ(AfxGetKeyLocks().bCapsLock, on);

    ASSERT_TRUE(Start());
    m_app->OnIdle();
    EXPECT_EQ(Frame()->GetStatusBar()->GetPaneText(1), on ? QStringLiteral("CAP") : QString());
}

} // namespace
