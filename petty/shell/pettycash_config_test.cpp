/*
 * Each test stores settings in the book's config row, opens the configuration window the way its
 * command does, plays user actions through forms::user and then checks the journal of beeps and
 * message boxes, the focus, the stored row and the shared app state. A message must be announced
 * with ui.expectMessage before the action that shows it, and the journal lists beeps and boxes in
 * the order they happened. One test logs in afterwards to prove that what Save stored can be read
 * at log-in, and the last opens the window from the main window's button and menu.
 */
#include "petty/shell/pettycash_config.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "petty/shell/pettycash_main.h"
#include "petty/shell/settings_test_support.h"
#include "petty/shell/startup_pettycash.h"

namespace petty {
namespace {

using forms::vbChecked;
using forms::vbUnchecked;
using Window = frmpettycashconfig;

// Shown when the two user names are exactly alike, whether on leaving a name box, on Save or on
// leaving the Save button.
constexpr const char* kSameNames =
    "User name for normal operations and user name for editing an existing record cannot be same!!";
// Shown after a Save that writes the row and changes the advance option, after a beep; the new
// mode is switched at once all the same.
constexpr const char* kAdvanceChanged =
    "You have changed the advance payment option. This change will be reflected the next time you log-in !";
// Comes after the advance message when both options change, whatever order the boxes were clicked
// in.
constexpr const char* kCostCentreChanged =
    "You have changed the cost-centre/project option. This change will be reflected the next time you log-in !";

// The base fixture supplies the book, the settings helpers, the fake UI with its journal, and the
// app state.
class ConfigurationTest : public testing::SettingsWindowTest {
protected:
    // Log-in names that differ, so that leaving their boxes is accepted.
    void storeUserNames() {
        setSetting("Username", "Ravi");
        setSetting("ApprovalUsername", "Meera");
    }
    // The script runs while the window is shown, and it must close the window itself.
    void work(std::function<void(Window&)> script) {
        open<Window>(CommandWindow::Configuration, "frmpettycashconfig", std::move(script));
    }
    // Clicks Save and expects what it shows.
    void save(Window& w, const std::vector<std::string>& messages) {
        // Clearing first leaves in the journal only what the Save click produced.
        ui.clearJournal();
        // Announced before the click, because the boxes are shown during it.
        for (const std::string& m : messages) ui.expectMessage(m);
        forms::user::click(w.cmdupdate);
    }
};

// Stored values appear in the boxes at the indexes listed in the header, and the two password
// boxes are masked.
TEST_F(ConfigurationTest, ShowsTheSettingsRow) {
    storeUserNames();
    setSetting("reminddays", 7);
    setSetting("enablecostcentre", true);
    setSetting("sendmail", true);
    appState().companyName = "Acme Traders";
    // The cursor file in the program folder becomes the mouse icon, as the last check shows.
    writeFile(folder / "H_POINT.cur");
    work([this](Window& w) {
        EXPECT_EQ(w.caption(), "Configuration");
        EXPECT_EQ(w.lblHeading.caption(), "Ostrelle Configuration");
        // The two passwords come from the fixture's book; this test does not set them.
        const std::pair<int, std::string> texts[] = {{1, "Ravi"},  {0, "Secret1"}, {2, "Meera"},       {3, "Boss2"},
                                                     {5, "7"},     {4, ""},        {10, "Acme Traders"}};
        for (const auto& [index, text] : texts) EXPECT_EQ(w.txtFields[index].text(), text) << index;
        for (int index : {0, 3}) EXPECT_EQ(w.txtFields[index].passwordChar(), '*') << index;
        // Daily summary shows the sendmail column, and boxes 5 and 6 show the book's default
        // voucher format.
        const std::pair<int, int> ticks[] = {{2, vbUnchecked}, {0, vbUnchecked}, {1, vbChecked}, {3, vbChecked},
                                             {4, vbChecked},   {5, vbChecked},   {6, vbUnchecked}};
        for (const auto& [index, value] : ticks) EXPECT_EQ(w.Check1[index].value(), value) << index;
        EXPECT_EQ(w.Check1[0].caption(), "We strictly do not give advances from pettycash.");
        EXPECT_EQ(w.Check1[1].caption(), "Sometimes we give advances to pettycash receivers. ");
        EXPECT_EQ(w.lblLabels[11].caption(), "Company:");
        EXPECT_EQ(w.txtFields[4].toolTip(), "Folder or drive for database back-up");
        // The focus starts in the user-name box.
        EXPECT_TRUE(w.txtFields[1].hasFocus());
        EXPECT_EQ(ui.mouseIcon(), (folder / "H_POINT.cur").string());
        forms::user::click(w.cmdclose);
    });
    // Only looking and closing leaves no beep and no message.
    EXPECT_TRUE(ui.journal().empty());
}

// Two names given and alike are refused: both super-user boxes are emptied
// and the name box takes the focus. Empty boxes are no clash.
TEST_F(ConfigurationTest, LeavingAUserNameBoxRefusesTheSameName) {
    struct Case {
        const char* what;
        bool namesStored;
        const char* typedSuperUser;  // nullptr: nothing typed, the user-name box is left
        bool refused;
    };
    // The comparison is exact text, so a difference in letter case or a trailing blank is no
    // clash.
    const Case cases[] = {
        {"both empty", false, nullptr, false},
        {"same name", true, "Ravi", true},
        {"other letter case", true, "ravi", false},
        {"trailing blank", true, "Ravi ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A null value leaves the column empty, so both name boxes load empty.
        setSetting("Username", c.namesStored ? jet::Value("Ravi") : jet::Value());
        setSetting("ApprovalUsername", c.namesStored ? jet::Value("Meera") : jet::Value());
        ui.clearJournal();
        work([&c, this](Window& w) {
            // Without typing, the focus is still in the user-name box, where the window puts it on
            // opening.
            if (c.typedSuperUser) forms::user::editText(w.txtFields[2], c.typedSuperUser);
            if (c.refused) ui.expectMessage(kSameNames);
            // Clicking the password box moves the focus out of whichever name box holds it, which
            // runs that box's check.
            forms::user::click(w.txtFields[0]);
            if (c.refused) {
                EXPECT_EQ(ui.journalLines(), (std::vector<std::string>{"beep", std::string("msgbox: ") + kSameNames}));
                EXPECT_EQ(w.txtFields[2].text(), "");
                EXPECT_EQ(w.txtFields[3].text(), "");
                // After a refusal the focus goes back to the super-user name box instead of where
                // the user clicked.
                EXPECT_TRUE(w.txtFields[2].hasFocus());
            } else {
                EXPECT_TRUE(ui.journal().empty());
                EXPECT_EQ(w.txtFields[3].text(), "Boss2");
                EXPECT_TRUE(w.txtFields[0].hasFocus());
            }
            forms::user::closeForm(w);
        });
    }
}

// Empty name boxes are no clash: the user moves between them without a
// message and without being sent back.
TEST_F(ConfigurationTest, MovingTheFocusBetweenEmptyNameBoxesShowsNothing) {
    setSetting("Username", jet::Value());
    setSetting("ApprovalUsername", jet::Value());
    ui.clearJournal();
    work([this](Window& w) {
        // Each click leaves a name box while both are empty, six times over, and none of them is
        // refused.
        for (int round = 0; round < 3; ++round) {
            forms::user::click(w.txtFields[2]);
            forms::user::click(w.txtFields[1]);
        }
        forms::user::click(w.txtFields[2]);
        // The backup folder box keeps the focus it was given.
        forms::user::click(w.txtFields[4]);
        EXPECT_TRUE(ui.journal().empty());
        EXPECT_TRUE(w.txtFields[4].hasFocus());
        forms::user::click(w.cmdclose);
    });
}

// Remind days 0 with advances given is told each time the box is left so.
TEST_F(ConfigurationTest, TheReminderNoticeFollowsEachLeavingOfTheBoxAtZero) {
    storeUserNames();
    // Advances given, which is the only case where zero days brings the notice (see
    // LeavingTheRemindDaysBoxTurnsNonsenseIntoZero).
    setSetting("NOADVANCE", false);
    setSetting("yesadvance", true);
    ui.clearJournal();
    work([this](Window& w) {
        forms::user::editText(w.txtFields[5], "0");
        // Each round leaves box 5 once, so one notice is expected per round, and the last click
        // brings the fourth.
        for (int round = 0; round < 3; ++round) {
            ui.expectMessage("Reminder would be turned off, since remind days = 0 !");
            forms::user::click(w.txtFields[0]);
            forms::user::click(w.txtFields[5]);
        }
        ui.expectMessage("Reminder would be turned off, since remind days = 0 !");
        forms::user::click(w.txtFields[0]);
        // Four notices and no beep, since the notice does not refuse the value.
        EXPECT_EQ(ui.journal().size(), 4u);
        EXPECT_EQ(ui.beepCount(), 0);
        forms::user::click(w.cmdclose);
    });
}

TEST_F(ConfigurationTest, SaveRefusesWhatTheLogInCannotUse) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::string>> typed;  // box index, its new text
        std::vector<std::string> journal;
        int focusedBox;
    };
    // The expected journal for a refusal: the given number of beeps, then the message box line.
    const auto refusal = [](int beeps, const std::string& message) {
        std::vector<std::string> lines(static_cast<size_t>(beeps), "beep");
        lines.push_back("msgbox: " + message);
        return lines;
    };
    // Blanks alone count as empty and cost two beeps, while blanks around a password or remind
    // days out of the 16-bit range cost one; the focus lands on the box to mend, and with both
    // log-in boxes empty the password box comes first.
    const Case cases[] = {
        {"no password", {{0, "  "}}, refusal(2, "Invalid username/password! "), 0},
        {"no user name", {{1, ""}}, refusal(2, "Invalid username/password! "), 1},
        {"neither", {{1, ""}, {0, ""}}, refusal(2, "Invalid username/password! "), 0},
        {"no super-user name", {{2, " "}}, refusal(2, "Invalid username/password for editing pettycash records! "), 2},
        {"no super-user password",
         {{3, ""}},
         refusal(2, "Invalid username/password for editing pettycash records! "),
         3},
        {"blank before a password", {{0, " Secret1"}}, refusal(1, "A password cannot start or end with a blank."), 0},
        {"blank after the super-user password",
         {{3, "Boss2 "}},
         refusal(1, "A password cannot start or end with a blank."),
         3},
        {"remind days beyond what the log-in reads",
         {{5, "40000"}},
         refusal(1, "Remind days must be a number from -32768 to 32767!"),
         5},
    };
    storeUserNames();
    // A snapshot of the whole row, so each refused Save can be shown to have written nothing.
    const std::vector<jet::Value> before = settingsRow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        work([&c, this](Window& w) {
            // Ticking the no-advance box makes a pending option change, which a refused Save must
            // not carry out either.
            forms::user::click(w.Check1[0]);  // an option change that must not happen either
            for (const auto& [index, text] : c.typed) forms::user::editText(w.txtFields[index], text);
            ui.clearJournal();
            // Only message box lines become expectations, because beeps are only journalled.
            for (const std::string& line : c.journal)
                if (line.rfind("msgbox: ", 0) == 0) ui.expectMessage(line.substr(8));
            forms::user::click(w.cmdupdate);
            EXPECT_EQ(ui.journalLines(), c.journal);
            EXPECT_TRUE(w.txtFields[c.focusedBox].hasFocus());
            forms::user::click(w.cmdclose);
        });
        // Neither the row, nor the advance mode, nor the marker that the options were stored has
        // changed.
        EXPECT_EQ(settingsRow(), before);
        EXPECT_FALSE(appState().noAdvanceMode);
        EXPECT_FALSE(optionsStored());
    }
}

// The remind days are refused exactly when the log-in could not read what
// would be stored: the LONG column rounds a part of a day (half to even), and
// the log-in holds 16 bits.
TEST_F(ConfigurationTest, RemindDaysAreRefusedOnlyWhenTheLogInCannotReadThem) {
    constexpr const char* kRefusal = "Remind days must be a number from -32768 to 32767!";
    const struct {
        const char* typed;
        std::optional<int> readAtLogIn;  // none: refused
    } cases[] = {
        {"14", 14},         {"2.5", 2},         {"3.5", 4},         {"-3", -3},          {" 7 ", 7},
        {"32767", 32767},   {"32767.4", 32767}, {"32767.5", {}},    {"32768", {}},       {"-32768", -32768},
        {"-32768.5", -32768}, {"-32768.6", {}}, {"-32769", {}},     {"1000000000", {}},  {"99999999999999999999", {}},
    };
    storeUserNames();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Reset to 5 before each case, so a refused Save shows up as the 5 that was kept.
        setSetting("reminddays", 5);
        work([&c, this](Window& w) {
            w.txtFields[5].setText(c.typed);  // as typed: leaving the box would not change a number
            ui.clearJournal();
            if (!c.readAtLogIn) ui.expectMessage(kRefusal);
            forms::user::click(w.cmdupdate);
            if (!c.readAtLogIn) {
                EXPECT_EQ(ui.journalLines(), (std::vector<std::string>{"beep", std::string("msgbox: ") + kRefusal}));
                EXPECT_TRUE(w.txtFields[5].hasFocus());
            }
            forms::user::click(w.cmdclose);
        });
        // The stored value is the rounded number, or the 5 that was kept when the value was
        // refused.
        EXPECT_EQ(stored("reminddays").asLong(), c.readAtLogIn.value_or(5));
        // What was stored, the log-in reads (the quick configuration stays shut).
        formInstances().releaseAll();
        {
            jet::Database book = openBook(bookPath(folder.path()));
            markOptionsStored(book);
        }
        // Zeroed, so that the value checked after the log-in can only come from the log-in reading
        // the row.
        appState().reminderDays = 0;
        STARTUPpettycash& login = formInstances().get<STARTUPpettycash>();
        login.show();
        // Typing the normal password and pressing Return logs in, and the log-in window then
        // unloads.
        forms::user::typeText(login.Text1, testing::kNormalPassword);
        forms::user::pressKey(login.Text1, forms::vbKeyReturn);
        EXPECT_FALSE(login.isLoaded()) << "the log-in went through";
        // The log-in reads what Save stored, or the old 5.
        EXPECT_EQ(appState().reminderDays, c.readAtLogIn.value_or(5));
        formInstances().releaseAll();
    }
}

// The log-in tries the normal password first, so with two passwords alike
// but for letter case it logs in the normal user: stored as given.
TEST_F(ConfigurationTest, SaveStoresPasswordsAlikeButForLetterCase) {
    storeUserNames();
    work([this](Window& w) {
        // The super-user password differs from the normal one only in letter case.
        forms::user::editText(w.txtFields[3], "SECRET1");
        // Nothing is refused and no option changed, so Save shows nothing.
        save(w, {});
        EXPECT_TRUE(ui.journal().empty());
        forms::user::click(w.cmdclose);
    });
    EXPECT_EQ(stored("Password"), jet::Value("Secret1"));
    EXPECT_EQ(stored("ApprovalPassword"), jet::Value("SECRET1"));
}

TEST_F(ConfigurationTest, SaveRefusesTheSameUserNameAndEmptiesTheSuperUserName) {
    storeUserNames();
    const std::vector<jet::Value> before = settingsRow();
    work([this](Window& w) {
        // The focus moves to the password box first, so the setText below triggers no name box
        // check.
        forms::user::click(w.txtFields[0]);
        w.txtFields[2].setText("Ravi");  // the focus is no longer in a user-name box
        // Save empties only the super-user name and keeps its password, unlike leaving a name box,
        // which empties both, and the focus stays on Save.
        save(w, {kSameNames});
        EXPECT_EQ(ui.journalLines(), (std::vector<std::string>{"beep", std::string("msgbox: ") + kSameNames}));
        EXPECT_EQ(w.txtFields[2].text(), "");
        EXPECT_EQ(w.txtFields[3].text(), "Boss2");
        EXPECT_TRUE(w.cmdupdate.hasFocus());

        // Leaving the Save button with the names alike refuses them as well,
        // and the focus goes where the user sent it.
        w.txtFields[2].setText("Ravi");
        ui.clearJournal();
        ui.expectMessage(kSameNames);
        // Leaving Save runs the same-name check again, but unlike a name box it does not pull the
        // focus back.
        forms::user::click(w.txtFields[4]);
        EXPECT_EQ(ui.journalLines(), (std::vector<std::string>{"beep", std::string("msgbox: ") + kSameNames}));
        EXPECT_EQ(w.txtFields[2].text(), "");
        EXPECT_EQ(w.txtFields[3].text(), "Boss2");
        EXPECT_TRUE(w.txtFields[4].hasFocus());
        forms::user::click(w.cmdclose);
    });
    // Both refusals left the row as it was.
    EXPECT_EQ(settingsRow(), before);
}

TEST_F(ConfigurationTest, EachClickKeepsOneBoxOfAPairTicked) {
    struct Case {
        int clicked, partner;
        bool clickedBefore, partnerBefore;  // as stored
        bool partnerAfter;
    };
    // The two pairs that are kept from both being unticked: advances given or not, and the two
    // voucher formats.
    const std::map<int, const char*> column = {
        {0, "NOADVANCE"}, {1, "yesadvance"}, {5, "voucherstyle1"}, {6, "Voucherstyle2"}};
    const Case cases[] = {
        {0, 1, false, true, false},  // ticking one unticks the other
        {0, 1, true, false, true},   // unticking one ticks the other
        {1, 0, true, false, true},
        {5, 6, true, false, true},
        {6, 5, false, true, false},
        {0, 1, true, true, true},  // a row with both ticked keeps them; unticking one leaves the other
    };
    storeUserNames();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.clicked) + (c.clickedBefore ? " ticked" : " unticked"));
        // Both values are stored as given, including a row with both ticked, which the window
        // loads without correcting it.
        setSetting(column.at(c.clicked), c.clickedBefore);
        setSetting(column.at(c.partner), c.partnerBefore);
        work([&c](Window& w) {
            EXPECT_EQ(w.Check1[c.partner].value() == vbChecked, c.partnerBefore);  // loading runs no rule
            forms::user::click(w.Check1[c.clicked]);
            // The click always toggles the clicked box, and only the partner follows the rule.
            EXPECT_EQ(w.Check1[c.clicked].value() == vbChecked, !c.clickedBefore);
            EXPECT_EQ(w.Check1[c.partner].value() == vbChecked, c.partnerAfter);
            forms::user::click(w.cmdclose);
        });
    }
    // A consistent row: advances given and the first voucher format.
    for (const auto& [index, name] : column) setSetting(name, index == 1 || index == 5);
    work([](Window& w) {  // the other boxes have no partner
        // Approval, daily summary and cost centres each toggle on their own and move no other box.
        for (int index : {2, 3, 4}) forms::user::click(w.Check1[index]);
        const int ticks[] = {vbUnchecked, vbChecked, vbChecked, vbChecked, vbChecked, vbChecked, vbUnchecked};
        for (int index = 0; index < 7; ++index) EXPECT_EQ(w.Check1[index].value(), ticks[index]) << index;
        forms::user::click(w.cmdclose);
    });
}

TEST_F(ConfigurationTest, LeavingTheRemindDaysBoxTurnsNonsenseIntoZero) {
    struct Case {
        const char* typed;
        bool advancesGiven;
        const char* after;
        bool notice;
    };
    // Letters or blanks become "0", while "00" stays as typed and brings no notice where "0" does;
    // with no advances given even a value turned into "0" brings no notice.
    const Case cases[] = {
        {"abc", true, "0", true},  {"  ", true, "0", true},  {"0", true, "0", true},
        {"00", true, "00", false}, {"12", true, "12", false}, {"x1", false, "0", false},
    };
    storeUserNames();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The two advance boxes are stored in agreement for each case.
        setSetting("NOADVANCE", !c.advancesGiven);
        setSetting("yesadvance", c.advancesGiven);
        ui.clearJournal();
        work([&c, this](Window& w) {
            forms::user::editText(w.txtFields[5], c.typed);
            if (c.notice) ui.expectMessage("Reminder would be turned off, since remind days = 0 !");
            forms::user::click(w.txtFields[0]);
            EXPECT_EQ(w.txtFields[5].text(), c.after);
            // Neither the change nor the notice beeps.
            EXPECT_EQ(ui.beepCount(), 0);
            forms::user::click(w.cmdclose);
        });
    }
}

TEST_F(ConfigurationTest, SaveWritesTheRowAndSwitchesTheOptionsAtOnce) {
    struct Case {
        const char* what;
        std::vector<int> clicks;
        std::vector<std::string> journal;
        bool noAdvanceMode, costCentreEnabled;
    };
    const std::string advance = std::string("msgbox: ") + kAdvanceChanged;
    const std::string costCentre = std::string("msgbox: ") + kCostCentreChanged;
    // Each changed mode option gives a beep and its message and switches the app state. The
    // stored-only choices change the row but no mode and show nothing.
    const Case cases[] = {
        {"no option changed", {}, {}, false, false},
        {"advances", {0}, {"beep", advance}, true, false},
        {"cost centres", {4}, {"beep", costCentre}, false, true},
        {"both", {4, 0}, {"beep", advance, "beep", costCentre}, true, true},
        {"stored-only choices", {2, 3, 6}, {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh book for each case, so every case starts from the book's defaults.
        std::filesystem::remove(bookPath(folder.path()));
        createBook(folder.path(), testing::kNormalPassword, testing::kApprovalPassword);
        storeUserNames();
        // The modes are set to match the fresh book, and firstRun is set so the test can show that
        // Save clears it.
        appState().noAdvanceMode = false;
        appState().costCentreEnabled = false;
        appState().firstRun = true;
        work([&c, this](Window& w) {
            forms::user::editText(w.txtFields[1], "Ravi K");
            forms::user::editText(w.txtFields[5], "14");
            for (int index : c.clicks) forms::user::click(w.Check1[index]);
            std::vector<std::string> messages;
            // The messages to expect are the journal lines without the beeps, stripped of their
            // prefix.
            for (const std::string& line : c.journal)
                if (line != "beep") messages.push_back(line.substr(8));
            save(w, messages);
            EXPECT_EQ(ui.journalLines(), c.journal);
            EXPECT_EQ(appState().noAdvanceMode, c.noAdvanceMode);
            EXPECT_EQ(appState().costCentreEnabled, c.costCentreEnabled);
            // Save leaves the window open, so closing is a separate step.
            EXPECT_TRUE(w.visible());  // the window stays open
            forms::user::click(w.cmdclose);
        });
        EXPECT_EQ(stored("Username"), jet::Value("Ravi K"));
        EXPECT_EQ(stored("reminddays").asLong(), 14);
        EXPECT_EQ(stored("NOADVANCE").asBool(), c.noAdvanceMode);
        EXPECT_EQ(stored("yesadvance").asBool(), !c.noAdvanceMode);
        EXPECT_EQ(stored("enablecostcentre").asBool(), c.costCentreEnabled);
        // Clicking box 6 ticks the second format, and by the pair rule that unticks the first.
        const bool storedOnly = std::string(c.what) == "stored-only choices";
        EXPECT_EQ(stored("Approvalrequired").asBool(), storedOnly);
        EXPECT_EQ(stored("sendmail").asBool(), storedOnly);
        EXPECT_EQ(stored("Voucherstyle2").asBool(), storedOnly);
        EXPECT_EQ(stored("voucherstyle1").asBool(), !storedOnly);
        // A successful Save marks the options as stored and ends the first run.
        EXPECT_TRUE(optionsStored());
        EXPECT_FALSE(appState().firstRun);
    }
}

TEST_F(ConfigurationTest, AFailedWriteIsReportedAndChangesNothing) {
    storeUserNames();
    // From here the book refuses writes to the settings row.
    refuseSettingsWrites();
    const std::vector<jet::Value> before = settingsRow();
    work([&before, this](Window& w) {
        forms::user::editText(w.txtFields[1], "Ravi K");
        forms::user::click(w.Check1[0]);
        forms::user::click(w.Check1[4]);
        // The failure is reported after a beep, and none of the option changes is carried out.
        save(w, {"The settings could not be saved: Error 3000 - Reserved error (refused)."});
        EXPECT_EQ(ui.journalLines(),
                  (std::vector<std::string>{"beep", "msgbox: The settings could not be saved: Error 3000 - Reserved error (refused)."}));
        EXPECT_FALSE(appState().noAdvanceMode);
        EXPECT_FALSE(appState().costCentreEnabled);
        EXPECT_EQ(settingsRow(), before);
        EXPECT_FALSE(optionsStored());
        // The boxes keep their edits, so the same Save can be repeated.
        EXPECT_EQ(w.txtFields[1].text(), "Ravi K");  // what was typed is still there

        // Once the book takes writes again, the same Save stores it all.
        allowSettingsWrites();
        // Retried with writes allowed, both option messages now appear.
        save(w, {kAdvanceChanged, kCostCentreChanged});
        forms::user::click(w.cmdclose);
    });
    EXPECT_EQ(stored("Username"), jet::Value("Ravi K"));
    EXPECT_TRUE(stored("NOADVANCE").asBool());
    EXPECT_TRUE(stored("enablecostcentre").asBool());
    EXPECT_TRUE(appState().noAdvanceMode);
    EXPECT_TRUE(optionsStored());
}

TEST_F(ConfigurationTest, ClosingWritesNothing) {
    // The Close button and the title bar's close box both unload the window without saving.
    const std::vector<std::pair<std::string, std::function<void(Window&)>>> ways = {
        {"Close button", [](Window& w) { forms::user::click(w.cmdclose); }},
        {"title bar", [](Window& w) { EXPECT_TRUE(forms::user::closeForm(w)); }},
    };
    storeUserNames();
    const std::vector<jet::Value> before = settingsRow();
    for (const auto& [way, closeWindow] : ways) {
        SCOPED_TRACE(way);
        work([&close = closeWindow](Window& w) {
            forms::user::editText(w.txtFields[1], "Someone else");
            forms::user::click(w.Check1[0]);
            forms::user::click(w.Check1[4]);
            close(w);
            // The window has been unloaded, not just hidden.
            EXPECT_FALSE(w.isLoaded());
        });
        EXPECT_EQ(settingsRow(), before);
        EXPECT_FALSE(appState().noAdvanceMode);
        EXPECT_FALSE(appState().costCentreEnabled);
    }
    // Neither way of closing shows a message or beeps.
    EXPECT_TRUE(ui.journal().empty());
}

TEST_F(ConfigurationTest, HelpButtonsExplainTheirFrame) {
    // The help button indexes map to frames: 1 the log-in, 0 the super-user, 2 advances, 3 cost
    // centres, 4 the voucher format.
    const std::pair<int, std::string> helps[] = {
        {1,
         "This is the log-in user name and password for all operations of petty cash, except making any changes "
         "(editing) to a petty cash entry before petty cash entries are closed. (Pettycash is closed every "
         "week/month or any other period and started after afresh after carrying over the balance amount)"},
        {0,
         "Super-user log-in and password is used for only editing (making changes to) an already entered pettycash "
         "record. This way it is possible to know if any changes are made to a record after the record is saved, "
         "since entered by column will change to the editor user name. User name for editing and user name for "
         "normal operations cannot be same"},
        {2,
         "If advance is given to somebody before the expense happens, then the expense amount will have to be "
         "settled with the advance. Till the settlement is done completely, the advance amount entry and other "
         "settlement entries made against this advance amount will be marked as unsettled. You cannot close "
         "pettycash (closing week/monthly/bi-monthly or any other interval) without settling advances."},
        {3,
         "Some businesses would want a project/cost-centre to be associated with some or all expenses. If this "
         "column is required, then you can enable this option. Cost-centre wise reports would also get enabled "
         "along with this."},
        {4,
         "There are two formats provided for printing vouchers. You can select either one of them for printing "
         "vouchers."},
    };
    storeUserNames();
    work([&helps, this](Window& w) {
        for (const auto& [index, text] : helps) {
            SCOPED_TRACE(index);
            ui.clearJournal();
            ui.expectMessage(text);
            forms::user::click(w.cmdquickhelp[index]);
            // One message per button, with nothing else in the journal.
            EXPECT_EQ(ui.journal().size(), 1u);
        }
        EXPECT_EQ(w.cmdquickhelp[3].caption(), "Help");
        EXPECT_EQ(w.cmdquickhelp[1].caption(), "Quick help");
        forms::user::click(w.cmdclose);
    });
}

TEST_F(ConfigurationTest, TheMainWindowsConfigurationCommandOpensIt) {
    storeUserNames();
    Pettycashmain& main = formInstances().get<Pettycashmain>();
    main.show();
    // Both the command button and the menu item are tried, since each dispatches the same command.
    for (forms::Control* way : {static_cast<forms::Control*>(&main.MyButton1[command::kConfiguration]),
                                static_cast<forms::Control*>(&main.menu("mnuConfiguration"))}) {
        SCOPED_TRACE(way->displayName());
        EXPECT_TRUE(way->enabled());
        // The script runs when the window is shown modally, and it closes the window so the click
        // can return.
        host.expectModal<Window>("frmpettycashconfig", [](Window& w) {
            EXPECT_TRUE(w.isModal());
            EXPECT_EQ(w.txtFields[1].text(), "Ravi");
            forms::user::click(w.cmdclose);
        });
        EXPECT_TRUE(forms::user::click(*way));
    }
    // Each way opened the window once, modally.
    EXPECT_EQ(host.modalsShown(), (std::vector<std::string>{"frmpettycashconfig", "frmpettycashconfig"}));
}

}  // namespace
}  // namespace petty
