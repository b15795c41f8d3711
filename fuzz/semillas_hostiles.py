#!/usr/bin/python3
"""Writes the hostile seeds of the importer targets' corpora: for each source kind, a file whose
numbers do not fit a double or are not numbers, and whose texts carry invalid UTF-8, NUL and other
control characters. The program's gates turn them into conversion errors, replacement characters
or blanks; without those gates each would put "inf", "nan" or those bytes into a save statement,
which the targets' statement oracle refuses. Run once from the repository root; the files are
committed."""
import os
import re
import zipfile

AQUI = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(AQUI, "corpus")

# Numbers that overflow or are not numbers, in the forms each reader may meet.
NUMEROS = [b"1e999", b"-1E999", b"NaN", b"inf", b"1e400", b"nan(0x7)"]
# Texts: an overlong NUL, a surrogate, a code point above U+10FFFF, a lone byte, a cut sequence.
# (A raw control character makes the XML not well-formed: the whole file would be refused.)
TEXTOS = [b"ANA \xC0\x80 LOPEZ", b"ROSA \xED\xA0\x80 DIAZ", b"X\xF4\x90\x80\x80Y", b"Z\xFFW", b"CORTE\xE2\x82"]


def xml_hostil(origen, destino):
    """The seed file with each number and each text element replaced in turn by a hostile one."""
    datos = open(os.path.join(CORPUS, origen), "rb").read()
    cuenta = {"n": 0, "t": 0}

    def numero(m):
        cuenta["n"] += 1
        return m.group(1) + NUMEROS[(cuenta["n"] - 1) % len(NUMEROS)] + m.group(3)

    def texto(m):
        cuenta["t"] += 1
        return m.group(1) + TEXTOS[(cuenta["t"] - 1) % len(TEXTOS)] + m.group(3)

    # Quantities only: guide numbers stay as they are, so that every guide is still its own.
    datos = re.sub(rb"(<[A-Za-z_]*(?:Weight|Value|Pieces|BULTOS|PESO|TipoMercaderia)[A-Za-z_]*>)"
                   rb"(-?[0-9]+(?:[.,][0-9]+)?)(</)", numero, datos)
    datos = re.sub(rb"(<(?:[A-Za-z]*Name|CONSIGNATARIO|REMITENTE|DESCRIPCION|GoodsDescription|DescripcionMercaderia)>)([^<]+)(</)",
                   texto, datos)
    open(os.path.join(CORPUS, destino), "wb").write(datos)


CONTENT_TYPES = b"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>
</Types>"""
RELS = b"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>"""
LIBRO = b"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="Hoja1" sheetId="1" r:id="rId1"/></sheets></workbook>"""
RELS_LIBRO = b"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
</Relationships>"""


def celda(columna, fila, valor):
    ref = b"%s%d" % (bytes([ord("A") + columna - 1]) if columna <= 26 else b"A" + bytes([ord("A") + columna - 27]),
                     fila)
    if isinstance(valor, tuple):  # (number text,): a number cell
        return b'<c r="%s"><v>%s</v></c>' % (ref, valor[0])
    return b'<c r="%s" t="inlineStr"><is><t xml:space="preserve">%s</t></is></c>' % (ref, valor)


def xlsx(destino, filas):
    hoja = [b'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>',
            b'<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>']
    for r, fila in enumerate(filas, start=1):
        hoja.append(b'<row r="%d">' % r + b"".join(celda(c, r, v) for c, v in fila.items() if v is not None) + b"</row>")
    hoja.append(b"</sheetData></worksheet>")
    with zipfile.ZipFile(os.path.join(CORPUS, destino), "w", zipfile.ZIP_DEFLATED) as z:
        for nombre, texto in [("[Content_Types].xml", CONTENT_TYPES), ("_rels/.rels", RELS),
                              ("xl/workbook.xml", LIBRO), ("xl/_rels/workbook.xml.rels", RELS_LIBRO),
                              ("xl/worksheets/sheet1.xml", b"\n".join(hoja))]:
            z.writestr(zipfile.ZipInfo(nombre, (2024, 3, 11, 9, 0, 0)), texto, zipfile.ZIP_DEFLATED)


# Escapes of the workbook format for NUL, a control, a surrogate, a non-character; raw bytes.
ESCAPES = [b"ANA_x0000_LOPEZ", b"BRUNO_x001B_[2J", b"CARLA_xD800_NUNEZ", b"DANIEL_xDFFF_", b"ELENA\tRUIZ\r\nSILVA"]


def prealerta_fila(i, texto, nacimiento):
    # Guide, name, birth date, document, card, issuer, telephone, e-mail.
    return {1: b"UY7%08d" % i, 2: texto, 3: nacimiento, 4: b"1.000.000-1", 5: b"12_x0007_4", 6: b"VISA",
            7: b"099_x000A_000", 8: texto}


def eshop_fila(i, texto, valor, bultos):
    # Name, second name, surnames, e-mail, telephone, address, ..., birth date (11), document (12),
    # order, declared value (14), digits, card, guide (17), state, packages (19), currency, shipper.
    return {1: texto, 2: b"", 3: texto, 4: b"a@b.uy", 5: b"099", 6: texto, 11: (b"32000",), 12: b"1.000.000-1",
            13: b"P-1", 14: valor, 15: b"1234", 16: b"VISA", 17: b"ES7%08d" % i, 18: b"Pagado", 19: bultos,
            20: b"USD", 21: texto}


def planillas():
    """Per kind: one workbook of hostile texts that the batch saves, and one per hostile number after a
    good row (the number ends the batch with its conversion error; the good row is still saved)."""
    titulos = lambda n: {c: b"T%d" % c for c in range(1, n + 1)}
    xlsx("importador_pre_alerta/hostil_escapes.xlsx",
         [titulos(8)] + [prealerta_fila(i, t, (b"32000",)) for i, t in enumerate(ESCAPES)])
    xlsx("importador_eshop/hostil_escapes.xlsx",
         [titulos(21)] + [eshop_fila(i, t, (b"10.5",), (b"2",)) for i, t in enumerate(ESCAPES)])
    for j, n in enumerate(NUMEROS[:4]):
        xlsx("importador_pre_alerta/hostil_numero_%d.xlsx" % j,
             [titulos(8), prealerta_fila(0, b"ANA", (b"32000",)), prealerta_fila(1, b"BRUNO", (n,))])
        xlsx("importador_eshop/hostil_numero_%d.xlsx" % j,
             [titulos(21), eshop_fila(0, b"ANA", (b"10.5",), (b"2",)), eshop_fila(1, b"BRUNO", (n,), (b"2",))])
        xlsx("importador_eshop/hostil_bultos_%d.xlsx" % j,
             [titulos(21), eshop_fila(0, b"ANA", (b"10.5",), (b"2",)), eshop_fila(1, b"BRUNO", (b"3",), (n,))])


if __name__ == "__main__":
    xml_hostil("importador_jrx/movimiento_entrada_miami.xml", "importador_jrx/hostil_numeros_y_bytes.xml")
    xml_hostil("importador_yumo/yumo_20240311.xml", "importador_yumo/hostil_numeros_y_bytes.xml")
    xml_hostil("importador_viajes/viajes_20240311.xml", "importador_viajes/hostil_numeros_y_bytes.xml")
    planillas()
