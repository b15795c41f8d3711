# Writes a tab-separated file as the first sheet of an .xlsx workbook (python3-xlsxwriter).
# Dates (yyyy-mm-dd in the third column) are written as date cells, as pre-alert senders do.
import datetime
import sys

import xlsxwriter

origen, destino = sys.argv[1], sys.argv[2]
libro = xlsxwriter.Workbook(destino, {"constant_memory": True})
hoja = libro.add_worksheet("Hoja1")
formato_fecha = libro.add_format({"num_format": "dd/mm/yyyy"})
with open(origen, encoding="utf-8") as f:
    for fila, linea in enumerate(f):
        for col, valor in enumerate(linea.rstrip("\n").split("\t")):
            if fila > 0 and col == 2:
                hoja.write_datetime(fila, col, datetime.datetime.strptime(valor, "%Y-%m-%d"), formato_fecha)
            else:
                hoja.write_string(fila, col, valor)
libro.close()
