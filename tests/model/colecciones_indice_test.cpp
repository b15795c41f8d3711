// The guide collection's look-ups against a plain walk of the entries, as the batch relies on
// them: same answers, same first match, the same entries left trimmed, after additions,
// removals and numbers changed between look-ups.
#include "model/ConocCollection.h"
#include "model_fixture.h"
#include "util/text.h"

using namespace rez;
using namespace rez::test;

namespace {

// The entries as numbers and manifests, looked up by walking them from the first.
struct Referencia {
    std::vector<std::pair<std::string, int>> guias;

    bool existe(const std::string& nro) {
        for (auto& g : guias) {
            g.first = Trim(g.first);
            if (g.first == nro) return true;
        }
        return false;
    }
    int doy_item(const std::string& nro, int manif) const {
        for (std::size_t i = 0; i < guias.size(); ++i)
            if (guias[i].first == nro && (manif == 0 || guias[i].second == manif)) return static_cast<int>(i);
        return -1;
    }
};

// One step: add a guide, look one up (existe or doy_item), remove one, or change a number
// (telling the collection so, or not: a look-up under the old number must notice; one under the
// new number needs the notice).
struct Paso {
    enum Tipo { Agrego, Existe, Doy, Quito, Cambio, CambioSinAviso } tipo;
    std::string numero;
    int valor = 0; // manifest, or the position of the entry removed or changed
};

struct Caso {
    const char* nombre;
    std::vector<Paso> pasos;
};

class ColeccionIndiceTest : public ModelTest {
protected:
    // Runs the steps on a collection and on the reference, comparing every answer and every
    // stored number after each step.
    void corro(const std::vector<Paso>& pasos) {
        Conocs conocs(db, entorno());
        Referencia ref;
        for (std::size_t n = 0; n < pasos.size(); ++n) {
            const Paso& p = pasos[n];
            SCOPED_TRACE("paso " + std::to_string(n) + ": '" + p.numero + "'");
            switch (p.tipo) {
            case Paso::Agrego: {
                ItemConoc& i = conocs.add();
                i.conoc->numero = p.numero;
                i.conoc->manifiesto = p.valor;
                ref.guias.push_back({p.numero, p.valor});
                break;
            }
            case Paso::Existe:
                ASSERT_EQ(conocs.existe(p.numero), ref.existe(p.numero));
                break;
            case Paso::Doy: {
                const int esperado = ref.doy_item(p.numero, p.valor);
                ASSERT_EQ(conocs.doy_item(p.numero, p.valor),
                          esperado < 0 ? nullptr : conocs.getitem(esperado));
                break;
            }
            case Paso::Quito:
                conocs.quito(p.valor);
                ref.guias.erase(ref.guias.begin() + p.valor);
                break;
            case Paso::Cambio:
            case Paso::CambioSinAviso:
                conocs.getitem(p.valor)->conoc->numero = p.numero;
                ref.guias[static_cast<std::size_t>(p.valor)].first = p.numero;
                if (p.tipo == Paso::Cambio) conocs.reviso_numeros();
                break;
            }
            ASSERT_EQ(conocs.Count(), static_cast<int>(ref.guias.size()));
            for (int i = 0; i < conocs.Count(); ++i)
                ASSERT_EQ(conocs.getitem(i)->conoc->numero, ref.guias[static_cast<std::size_t>(i)].first)
                    << "entrada " << i;
        }
    }
};

const Paso A(const std::string& n, int manif = 0) {
    return {Paso::Agrego, n, manif};
}
const Paso E(const std::string& n) {
    return {Paso::Existe, n, 0};
}
const Paso D(const std::string& n, int manif = 0) {
    return {Paso::Doy, n, manif};
}
const Paso Q(int pos) {
    return {Paso::Quito, "", pos};
}
const Paso C(int pos, const std::string& n) {
    return {Paso::Cambio, n, pos};
}

const Paso S(int pos, const std::string& n) {
    return {Paso::CambioSinAviso, n, pos};
}

const Caso kCasos[] = {
    {"blancos", {A("  G1 "), A("G2"), E(" G1"), E("G1"), D("G1"), D(" G1"), E("G2"), D("G2")}},
    {"el recorrido recorta hasta la coincidencia",
     {A("A"), A(" B "), A(" C "), E("A"), D(" B "), E("C"), D("B")}},
    {"la primera de varias y por manifiesto",
     {A("X", 5), A("X", 7), E("X"), D("X"), D("X", 7), D("X", 9), A("X", 9), D("X", 9), E("X"), D("X", 9)}},
    {"agregadas sin buscar quedan al final",
     {A("A"), E("A"), A(" B"), A("B"), D("B"), D(" B"), E("B"), D("B")}},
    {"quitar", {A("A"), A("B"), A("C"), E("C"), Q(0), E("B"), D("A"), D("C"), Q(1), E("C"), E("B")}},
    {"numero cambiado y revisado",
     {A("A "), A("B"), E("Z"), C(0, " Q"), E("Q"), D("Q"), C(1, "A"), E("A"), D("A"), E("B")}},
    {"numero cambiado que la busqueda detecta",
     {A("A"), A("B"), E("B"), S(0, "B"), E("A"), E("B"), D("B"), D("A"), S(0, "C"), D("B"), E("B"), D("B"),
      D("C")}},
    {"vacias", {E("A"), D("A"), A(""), E(""), D(""), A(" "), E(""), D(" ")}},
};

} // namespace

TEST_P(ColeccionIndiceTest, AnswersAsAPlainWalk) {
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(c.nombre);
        corro(c.pasos);
    }
}

// A batch's pattern: every guide read is looked up first, then added, found or merged.
TEST_P(ColeccionIndiceTest, ABatchOfManyGuidesAnswersAsAPlainWalk) {
    std::vector<Paso> pasos;
    for (int k = 0; k < 3000; ++k) {
        const std::string numero = "G" + std::to_string(k % 7 == 3 ? k - 1 : k);
        pasos.push_back(E(numero));
        pasos.push_back(k % 7 == 3 ? D(numero) : A(k % 11 == 0 ? " " + numero + " " : numero, k % 3));
        if (k % 500 == 499) pasos.push_back(Q(k / 2));
        if (k % 250 == 17) pasos.push_back(D(numero, 2));
    }
    corro(pasos);
}

REZ_ON_BOTH_ENGINES(ColeccionIndiceTest);
