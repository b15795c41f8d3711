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
    // What happened when it is no error of the program (a save that left guides unsaved); an
    // error box unless the boxes in use tell it apart.
    virtual void advertencia(const std::string& s) { error(s); }
    // A question answered yes or no; the confirmation box unless the boxes in use ask it so.
    virtual bool pregunta(const std::string& s) { return confirmacion(s); }
};

// Installs the boxes in use (not owned); nullptr restores the standard-error form.
void set_dialogos(Dialogos* d);
Dialogos& dialogos();

// Modal message box with an error icon and a single OK button.
void error(const std::string& s);
// Modal confirmation box with the buttons OK and No; true only when OK is chosen.
bool Confirmacion(const std::string& s);
// Modal box with a warning icon and a single OK button.
void advierto(const std::string& s);
// Modal question with the buttons Yes and No, No the default; true only when Yes is chosen.
bool pregunto(const std::string& s);

} // namespace rez
