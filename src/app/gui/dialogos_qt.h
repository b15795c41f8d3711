// The two modal boxes of the system as Qt message boxes.
#pragma once

#include "util/dialogs.h"

class QWidget;

namespace rez {

class DialogosQt : public Dialogos {
public:
    explicit DialogosQt(QWidget* padre) : padre_(padre) {}
    void error(const std::string& s) override;
    bool confirmacion(const std::string& s) override;

private:
    QWidget* padre_;
};

} // namespace rez
