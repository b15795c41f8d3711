/*
 * Checks where error and Confirmacion go: with no Dialogos installed they print to standard error
 * and the question counts as no, and an installed Dialogos receives both calls until
 * set_dialogos(nullptr) removes it.
 */
#include "util/dialogs.h"

#include <gtest/gtest.h>

#include <vector>

namespace rez {
namespace {

TEST(Dialogs, WithoutAWindowMessagesGoToStandardErrorAndQuestionsAreNo) {
    set_dialogos(nullptr);
    testing::internal::CaptureStderr();
    // One line each, with no control character of a file's text reaching the terminal.
    error("No se pudo abrir\r\nla base '\x1B]0;x\x07'");
    bool answer = Confirmacion("¿Importar de nuevo?");
    std::string out = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(answer);
    // The CR LF pair became one blank, the escape and bell bytes vanished, and each message ends
    // in a newline.
    EXPECT_EQ(out, "No se pudo abrir la base ']0;x'\n¿Importar de nuevo?\n");
}

// Records each call with a prefix telling an error from a question, and answers yes to every
// question.
class Answering : public Dialogos {
public:
    void error(const std::string& s) override { seen.push_back("E:" + s); }
    bool confirmacion(const std::string& s) override {
        seen.push_back("C:" + s);
        return true;
    }
    std::vector<std::string> seen;
};

TEST(Dialogs, InstalledBoxesAnswerUntilRemoved) {
    Answering boxes;
    set_dialogos(&boxes);
    EXPECT_EQ(&dialogos(), &boxes);
    error("uno");
    EXPECT_TRUE(Confirmacion("dos"));
    set_dialogos(nullptr);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Confirmacion("tres"));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(boxes.seen, (std::vector<std::string>{"E:uno", "C:dos"}));
}

} // namespace
} // namespace rez
