/*
 * Checks the error box, the message box and the yes/no question by having a queued answer look at
 * the modal box and then close it. The functions under test return only after their box is closed,
 * so a test queues its answer with a ModalAnswerer first and examines the recorded Seen
 * afterwards. The fixture holds English texts, since titles are compared word for word.
 */
#include <memory>
#include <string>

#include <QAbstractButton>
#include <QMessageBox>

#include <gtest/gtest.h>

#include "base/core/VNError.h"
#include "desktop/dialogs/MessageBoxes.h"
#include "desktop/support/EnglishTexts.h"
#include "desktop/support/ModalAnswerer.h"

namespace message_boxes_test {

// An error with a fixed message; the causes that the tests fill in are a member inherited from
// VNError.
class TextError : public VNError {
 public:
  explicit TextError(std::string text) : text_(std::move(text)) {}
  std::string get_message() const override { return text_; }

 private:
  std::string text_;
};

std::shared_ptr<TextError> error_of(const std::string& text) { return std::make_shared<TextError>(text); }

// What a box showed.
struct Seen {
  QString title, text, informative, details;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  bool has_parent = false;
};

// The returned answer keeps a reference to seen, which must therefore live until the box has been
// answered.
ModalAnswerer::Answer record_and_close(Seen& seen) {
  return [&seen](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_TRUE(box);
    // The values follow the order of Seen's members. They are copied before Escape is pressed,
    // because the box may be gone once the dialog function returns.
    seen = {box->windowTitle(), box->text(),       box->informativeText(), box->detailedText(),
            box->icon(),        box->standardButtons(), box->parentWidget() != nullptr};
    press_key(box, Qt::Key_Escape);
  };
}

class MessageBoxes : public ::testing::Test {
 protected:
  ScopedEnglishTexts texts;
};

TEST_F(MessageBoxes, ErrorBoxShowsTheChainOfFirstCausesAsDetails) {
  auto inner = error_of("disk full");
  auto cause = error_of("cannot write");
  // Only the first cause of an error is followed, so the second one here must not turn up in the
  // details.
  cause->causes = {inner, error_of("never shown")};
  auto with_chain = error_of("Saving failed");
  with_chain->causes = {cause};
  struct Case {
    VNErrorPtr error;
    QString informative;
    QString expected_informative;
    QString expected_details;
  };
  const Case cases[] = {
      {error_of("Alone"), "", "", ""},
      {error_of("Alone"), "given", "given", ""},
      {with_chain, "", "cannot write", "cannot write\ndisk full\n"},
      {with_chain, "given", "given", "cannot write\ndisk full\n"},
  };
  // The details hold one line per cause and leave out the error's own message. With no informative
  // text given, the first cause's message takes its place: "cannot write" for with_chain, nothing
  // for "Alone".
  for (const Case& c : cases) {
    ModalAnswerer answerer;
    Seen seen;
    answerer.then(record_and_close(seen));
    show_error_dialog(c.error, c.informative);
    EXPECT_EQ(answerer.answered(), 1);
    EXPECT_EQ(seen.title, "Error");
    EXPECT_EQ(seen.text, QString::fromStdString(c.error->get_message()));
    EXPECT_EQ(seen.informative, c.expected_informative);
    EXPECT_EQ(seen.details, c.expected_details);
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_FALSE(seen.has_parent);
  }
}

TEST_F(MessageBoxes, MessageTitleAndIconFollowTheType) {
  struct Case {
    int type;
    QString title;
    QMessageBox::Icon icon;
  };
  const Case cases[] = {
      {0, "Information", QMessageBox::Information},
      {1, "Warning", QMessageBox::Warning},
      {2, "Error", QMessageBox::Critical},
      {3, "", QMessageBox::NoIcon},
  };
  QWidget parent;
  for (const Case& c : cases) {
    ModalAnswerer answerer;
    Seen seen;
    answerer.then(record_and_close(seen));
    // The escaped bytes are "Grüß" in UTF-8. The tags must come back unchanged in the box's text.
    show_message_dialog(c.type, "Gr\xc3\xbc\xc3\x9f <b>e</b>", &parent);
    ASSERT_EQ(answerer.answered(), 1);
    EXPECT_EQ(seen.text, QString::fromUtf8("Grüß <b>e</b>"));
    EXPECT_EQ(seen.icon, c.icon) << c.type;
    EXPECT_TRUE(seen.has_parent);
    EXPECT_EQ(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok)) << c.type;
    // Type 3 keeps Qt's default title, which is no type's text.
    if (c.type != 3) {
      EXPECT_EQ(seen.title, c.title);
    } else {
      for (const Case& other : cases)
        if (other.type != 3) EXPECT_NE(seen.title, other.title);
    }
  }
}

// Return answering false means that Yes is not the default button; Escape and closing the window
// count as No too.
TEST_F(MessageBoxes, YesNoQuestionAnswersYesOnlyWhenYesIsChosen) {
  struct Case {
    const char* how;
    ModalAnswerer::Answer answer;
    bool expected;
  };
  auto click = [](QMessageBox::StandardButton which) {
    return [which](QWidget* w) { qobject_cast<QMessageBox*>(w)->button(which)->click(); };
  };
  const Case cases[] = {
      {"Yes", click(QMessageBox::Yes), true},
      {"No", click(QMessageBox::No), false},
      {"Escape", [](QWidget* w) { press_key(w, Qt::Key_Escape); }, false},
      {"Return", [](QWidget* w) { press_key(w, Qt::Key_Return); }, false},
      {"close", [](QWidget* w) { w->close(); }, false},
  };
  for (const Case& c : cases) {
    ModalAnswerer answerer;
    Seen seen;
    // Capturing by reference works because the box is answered within this pass of the loop.
    answerer.then([&](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      seen.title = box->windowTitle();
      seen.icon = box->icon();
      seen.buttons = box->standardButtons();
      c.answer(w);
    });
    EXPECT_EQ(ask_yes_no_dialog(1, "Go on?"), c.expected) << c.how;
    EXPECT_EQ(seen.title, "Warning");
    // Type 1 supplies the title "Warning", but the icon is the question mark and not the warning
    // sign.
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No);
  }
}

}  // namespace message_boxes_test
