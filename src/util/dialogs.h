// The two modal boxes of the system. The window installs Qt boxes; without a window the
// messages go to standard error and a confirmation is answered "No".
#pragma once

#include <string>

namespace rez {

class Dialogos {
public:
    virtual ~Dialogos() = default;
    virtual void error(const std::string& s) = 0;
    virtual bool confirmacion(const std::string& s) = 0;
};

// Installs the boxes in use (not owned); nullptr restores the standard-error form.
void set_dialogos(Dialogos* d);
Dialogos& dialogos();

// Modal message box with an error icon and a single OK button.
void error(const std::string& s);
// Modal confirmation box with the buttons OK and No; true only when OK is chosen.
bool Confirmacion(const std::string& s);

} // namespace rez
