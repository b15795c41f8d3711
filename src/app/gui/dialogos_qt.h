// The two modal boxes of the system as Qt message boxes.
#pragma once

#include "util/dialogs.h"

#include <functional>

class QWidget;

namespace rez {

class DialogosQt : public Dialogos {
public:
    // `antes` runs before each box is shown: the window brings its log up to date, so that the
    // box never hides lines written before it.
    DialogosQt(QWidget* padre, std::function<void()> antes) : padre_(padre), antes_(std::move(antes)) {}
    void error(const std::string& s) override;
    bool confirmacion(const std::string& s) override;

private:
    QWidget* padre_;
    std::function<void()> antes_;
};

} // namespace rez
