-- Reference data of a small Uruguayan courier agency: countries and places, currencies and
-- rates, shipment types, carriers, settings and the small code tables. No guides and no
-- manifests: those come from the imports.
-- Loaded after courier_schema.sql, statement by statement (a ";" ending a line ends one).

-- Settings: no guide prefix, blanks kept in guide numbers.
insert into CONFIGURACION (declarante, lugar, garante, prefijo, agrega_prefijo, quitar_espacios, cliente_msg_imp, cliente_msg_exp, lugar_guia, sustituir_especiales, car_especiales, userdna, passdna, tipo_envio_dna, cantEnvios, usar_firmador_externo, Id_firmador_externo, Addr_firmador_externo, salvar_resp)
values ('COURIER DEL ESTE SA', 'MONTEVIDEO', '216677880013', '', 0, 0, 0, 0, 0, 0, '', 'usuario', 'secreto', 0, 50, 0, 0, '', 0);

insert into VALIDACIONES (campo, validar) values ('PAIS', 1);
insert into VALIDACIONES (campo, validar) values ('DESCARGA', 1);
insert into VALIDACIONES (campo, validar) values ('EMBARQUE', 0);
insert into VALIDACIONES (campo, validar) values ('MASTER', 1);

-- Countries by their numeric code; region 2 is the eastern region.
insert into PAISES (codigo, nombre, pais, codigo_pais, codigo_latu, tipo, region, prefijo) values (858, 'URUGUAY', 'UY', '858', 1, 0, 1, '598');
insert into PAISES (codigo, nombre, pais, codigo_pais, codigo_latu, tipo, region, prefijo) values (840, 'ESTADOS UNIDOS', 'US', '840', 2, 1, 1, '1');
insert into PAISES (codigo, nombre, pais, codigo_pais, codigo_latu, tipo, region, prefijo) values (724, 'ESPAÑA', 'ES', '724', 3, 1, 1, '34');
insert into PAISES (codigo, nombre, pais, codigo_pais, codigo_latu, tipo, region, prefijo) values (156, 'CHINA', 'CN', '156', 4, 1, 2, '86');
insert into PAISES (codigo, nombre, pais, codigo_pais, codigo_latu, tipo, region, prefijo) values (76, 'BRASIL', 'BR', '076', 5, 1, 1, '55');
insert into PAISES (codigo, nombre, pais, codigo_pais, codigo_latu, tipo, region, prefijo) values (32, 'ARGENTINA', 'AR', '032', 6, 1, 1, '54');
insert into PAISES (codigo, nombre, pais, codigo_pais, codigo_latu, tipo, region, prefijo) values (276, 'ALEMANIA', 'DE', '276', 7, 1, 1, '49');
insert into PAISES (codigo, nombre, pais, codigo_pais, codigo_latu, tipo, region, prefijo) values (826, 'REINO UNIDO', 'GB', '826', 8, 1, 1, '44');
insert into PAISES (codigo, nombre, pais, codigo_pais, codigo_latu, tipo, region, prefijo) values (250, 'FRANCIA', 'FR', '250', 9, 1, 1, '33');
insert into PAISES (codigo, nombre, pais, codigo_pais, codigo_latu, tipo, region, prefijo) values (380, 'ITALIA', 'IT', '380', 10, 1, 1, '39');
insert into PAISES (codigo, nombre, pais, codigo_pais, codigo_latu, tipo, region, prefijo) values (484, 'MEXICO', 'MX', '484', 11, 1, 1, '52');
insert into PAISES (codigo, nombre, pais, codigo_pais, codigo_latu, tipo, region, prefijo) values (152, 'CHILE', 'CL', '152', 12, 1, 1, '56');
insert into PAISES (codigo, nombre, pais, codigo_pais, codigo_latu, tipo, region, prefijo) values (392, 'JAPON', 'JP', '392', 13, 1, 2, '81');
insert into PAISES (codigo, nombre, pais, codigo_pais, codigo_latu, tipo, region, prefijo) values (591, 'PANAMA', 'PA', '591', 14, 1, 1, '507');
insert into PAISES (codigo, nombre, pais, codigo_pais, codigo_latu, tipo, region, prefijo) values (410, 'COREA DEL SUR', 'KR', '410', 15, 1, 2, '82');
insert into PAISES (codigo, nombre, pais, codigo_pais, codigo_latu, tipo, region, prefijo) values (600, 'PARAGUAY', 'PY', '600', 0, 1, 1, '595');

-- Places. The "000" row of a country carries its numeric code; a place is "pais lugar".
insert into LUGARES (pais, lugar, nombre, CodPais, codigo) values ('UY', '000', 'URUGUAY', 858, 858);
insert into LUGARES (pais, lugar, nombre, CodPais, codigo) values ('US', '000', 'ESTADOS UNIDOS', 840, 840);
insert into LUGARES (pais, lugar, nombre, CodPais, codigo) values ('ES', '000', 'ESPAÑA', 724, 724);
insert into LUGARES (pais, lugar, nombre, CodPais, codigo) values ('CN', '000', 'CHINA', 156, 156);
insert into LUGARES (pais, lugar, nombre, CodPais, codigo) values ('BR', '000', 'BRASIL', 76, 76);
insert into LUGARES (pais, lugar, nombre, CodPais, codigo) values ('AR', '000', 'ARGENTINA', 32, 32);
insert into LUGARES (pais, lugar, nombre, CodPais, codigo) values ('DE', '000', 'ALEMANIA', 276, 276);
insert into LUGARES (pais, lugar, nombre, CodPais, codigo) values ('GB', '000', 'REINO UNIDO', 826, 826);
insert into LUGARES (pais, lugar, nombre, CodPais, codigo) values ('FR', '000', 'FRANCIA', 250, 250);
insert into LUGARES (pais, lugar, nombre, CodPais, codigo) values ('IT', '000', 'ITALIA', 380, 380);
insert into LUGARES (pais, lugar, nombre, CodPais, codigo) values ('MX', '000', 'MEXICO', 484, 484);
insert into LUGARES (pais, lugar, nombre, CodPais, codigo) values ('CL', '000', 'CHILE', 152, 152);
insert into LUGARES (pais, lugar, nombre, CodPais, codigo) values ('JP', '000', 'JAPON', 392, 392);
insert into LUGARES (pais, lugar, nombre, CodPais, codigo) values ('PA', '000', 'PANAMA', 591, 591);
insert into LUGARES (pais, lugar, nombre, CodPais, codigo) values ('KR', '000', 'COREA DEL SUR', 410, 410);
insert into LUGARES (pais, lugar, nombre, CodPais, codigo) values ('PY', '000', 'PARAGUAY', 600, 600);
insert into LUGARES (pais, lugar, nombre, CodPais, codigo) values ('UY', 'MVD', 'MONTEVIDEO', 858, 858);
insert into LUGARES (pais, lugar, nombre, CodPais, codigo) values ('UY', 'PDP', 'PUNTA DEL ESTE', 858, 858);
insert into LUGARES (pais, lugar, nombre, CodPais, codigo) values ('US', 'MIA', 'MIAMI', 840, 840);
insert into LUGARES (pais, lugar, nombre, CodPais, codigo) values ('US', 'NYC', 'NEW YORK', 840, 840);
insert into LUGARES (pais, lugar, nombre, CodPais, codigo) values ('US', 'LAX', 'LOS ANGELES', 840, 840);
insert into LUGARES (pais, lugar, nombre, CodPais, codigo) values ('ES', 'MAD', 'MADRID', 724, 724);
insert into LUGARES (pais, lugar, nombre, CodPais, codigo) values ('ES', 'BCN', 'BARCELONA', 724, 724);
insert into LUGARES (pais, lugar, nombre, CodPais, codigo) values ('CN', 'SHA', 'SHANGHAI', 156, 156);
insert into LUGARES (pais, lugar, nombre, CodPais, codigo) values ('CN', 'SZX', 'SHENZHEN', 156, 156);
insert into LUGARES (pais, lugar, nombre, CodPais, codigo) values ('BR', 'GRU', 'SAO PAULO', 76, 76);
insert into LUGARES (pais, lugar, nombre, CodPais, codigo) values ('BR', 'RIO', 'RIO DE JANEIRO', 76, 76);
insert into LUGARES (pais, lugar, nombre, CodPais, codigo) values ('AR', 'BUE', 'BUENOS AIRES', 32, 32);
insert into LUGARES (pais, lugar, nombre, CodPais, codigo) values ('DE', 'FRA', 'FRANKFURT', 276, 276);
insert into LUGARES (pais, lugar, nombre, CodPais, codigo) values ('GB', 'LON', 'LONDON', 826, 826);
insert into LUGARES (pais, lugar, nombre, CodPais, codigo) values ('FR', 'PAR', 'PARIS', 250, 250);
insert into LUGARES (pais, lugar, nombre, CodPais, codigo) values ('IT', 'MIL', 'MILANO', 380, 380);
insert into LUGARES (pais, lugar, nombre, CodPais, codigo) values ('MX', 'MEX', 'CIUDAD DE MEXICO', 484, 484);
insert into LUGARES (pais, lugar, nombre, CodPais, codigo) values ('CL', 'SCL', 'SANTIAGO', 152, 152);
insert into LUGARES (pais, lugar, nombre, CodPais, codigo) values ('JP', 'TYO', 'TOKYO', 392, 392);
insert into LUGARES (pais, lugar, nombre, CodPais, codigo) values ('PA', 'PTY', 'CIUDAD DE PANAMA', 591, 591);
insert into LUGARES (pais, lugar, nombre, CodPais, codigo) values ('KR', 'SEL', 'SEOUL', 410, 410);
insert into LUGARES (pais, lugar, nombre, CodPais, codigo) values ('PY', 'ASU', 'ASUNCION', 600, 600);

-- Currencies. CodExterno is the code outside sources use. Rates of 826 and 902 are
-- stored as US dollars per unit; every other series as units per US dollar.
insert into MONEDAS (codigo, Moneda, signo, CodExterno, cod_latu, cod_brou, cod_dna, codigo_dgi, Mone_fact) values (858, 'PESO URUGUAYO', '$', 'UYU', 1, 0, '858', 'UYU', 1);
insert into MONEDAS (codigo, Moneda, signo, CodExterno, cod_latu, cod_brou, cod_dna, codigo_dgi, Mone_fact) values (840, 'DOLAR USA', 'U$S', 'USD', 2, 2225, '840', 'USD', 1);
insert into MONEDAS (codigo, Moneda, signo, CodExterno, cod_latu, cod_brou, cod_dna, codigo_dgi, Mone_fact) values (978, 'EURO', '€', 'EUR', 3, 1111, '978', 'EUR', 0);
insert into MONEDAS (codigo, Moneda, signo, CodExterno, cod_latu, cod_brou, cod_dna, codigo_dgi, Mone_fact) values (826, 'LIBRA ESTERLINA', '£', 'GBP', 4, 2700, '826', 'GBP', 0);
insert into MONEDAS (codigo, Moneda, signo, CodExterno, cod_latu, cod_brou, cod_dna, codigo_dgi, Mone_fact) values (986, 'REAL', 'R$', 'BRL', 5, 1001, '986', 'BRL', 0);
insert into MONEDAS (codigo, Moneda, signo, CodExterno, cod_latu, cod_brou, cod_dna, codigo_dgi, Mone_fact) values (32, 'PESO ARGENTINO', '$A', 'ARS', 6, 501, '032', 'ARS', 0);
insert into MONEDAS (codigo, Moneda, signo, CodExterno, cod_latu, cod_brou, cod_dna, codigo_dgi, Mone_fact) values (156, 'YUAN', '¥', 'CNY', 0, 0, '156', 'CNY', 0);
insert into MONEDAS (codigo, Moneda, signo, CodExterno, cod_latu, cod_brou, cod_dna, codigo_dgi, Mone_fact) values (902, 'UNIDAD INDEXADA', 'UI', 'UYI', 0, 0, '902', 'UYI', 0);

-- Rates: "Venta" is the selling rate of the US dollar in pesos; the other series are named
-- after the currency.
insert into D0000008 (fecha, moneda, valor) values ('20240102', 'Venta', 39.05);
insert into D0000008 (fecha, moneda, valor) values ('20240201', 'Venta', 39.28);
insert into D0000008 (fecha, moneda, valor) values ('20240301', 'Venta', 38.97);
insert into D0000008 (fecha, moneda, valor) values ('20240102', 'EURO', 0.91);
insert into D0000008 (fecha, moneda, valor) values ('20240301', 'EURO', 0.92);
insert into D0000008 (fecha, moneda, valor) values ('20240301', 'LIBRA ESTERLINA', 1.27);
insert into D0000008 (fecha, moneda, valor) values ('20240301', 'UNIDAD INDEXADA', 0.15);
insert into D0000008 (fecha, moneda, valor) values ('20240301', 'REAL', 4.97);

-- Shipment types. tipo 0 = entry manifests, 1 = exit. Bands are in US dollars, both ends
-- included; maximo 0 declares no value and is never chosen by value. Among matching bands
-- the smallest maximo wins, so 50 goes to 2 (up to 100) rather than 3 (up to 200).
-- Type 7 ended in 2019; type 8 is set for guides that carry freight.
insert into TIPO_ENVIOS (codigo, tipo, texto, codigoDNA, minimo, maximo, desde, hasta, aplica_cliente) values (1, 0, 'DOCUMENTOS', 'A', 0, 0, '20000101', '20991231', 0);
insert into TIPO_ENVIOS (codigo, tipo, texto, codigoDNA, minimo, maximo, desde, hasta, aplica_cliente) values (2, 0, 'PEQUENAS COMPRAS HASTA USD 100', 'C', 0, 100, '20000101', '20991231', 1);
insert into TIPO_ENVIOS (codigo, tipo, texto, codigoDNA, minimo, maximo, desde, hasta, aplica_cliente) values (3, 0, 'ENCOMIENDAS HASTA USD 200', 'F', 0, 200, '20000101', '20991231', 0);
insert into TIPO_ENVIOS (codigo, tipo, texto, codigoDNA, minimo, maximo, desde, hasta, aplica_cliente) values (4, 0, 'ENVIOS DE USD 200 A USD 1000', 'D', 200.01, 1000, '20000101', '20991231', 0);
insert into TIPO_ENVIOS (codigo, tipo, texto, codigoDNA, minimo, maximo, desde, hasta, aplica_cliente) values (5, 1, 'DOCUMENTOS SALIDA', 'S', 0, 0, '20000101', '20991231', 0);
insert into TIPO_ENVIOS (codigo, tipo, texto, codigoDNA, minimo, maximo, desde, hasta, aplica_cliente) values (6, 0, 'ENVIOS DE USD 1000 A USD 3000', 'E', 1000.01, 3000, '20000101', '20991231', 0);
insert into TIPO_ENVIOS (codigo, tipo, texto, codigoDNA, minimo, maximo, desde, hasta, aplica_cliente) values (7, 0, 'FRANQUICIA REGIMEN ANTERIOR', 'X', 0, 50, '20000101', '20191231', 0);
insert into TIPO_ENVIOS (codigo, tipo, texto, codigoDNA, minimo, maximo, desde, hasta, aplica_cliente) values (8, 0, 'ENVIO CON FLETE Y CEDULA', 'G', 0, 0, '20000101', '20991231', 0);
insert into TIPO_ENVIOS (codigo, tipo, texto, codigoDNA, minimo, maximo, desde, hasta, aplica_cliente) values (9, 0, 'CARGA CON PARTIDAS ARANCELARIAS', 'B', 3000.01, 999999, '20000101', '20991231', 0);
insert into TIPO_ENVIOS (codigo, tipo, texto, codigoDNA, minimo, maximo, desde, hasta, aplica_cliente) values (11, 1, 'EXPORTACION CON DEX', 'I', 0, 5000, '20000101', '20991231', 0);
insert into TIPO_ENVIOS (codigo, tipo, texto, codigoDNA, minimo, maximo, desde, hasta, aplica_cliente) values (12, 1, 'EXPORTACION COURIER', 'J', 0, 2000, '20000101', '20991231', 0);

-- Carriers: the first two characters of a manifest number are the carrier's prefix.
insert into TRANSPORTISTAS (nombre, ruc, prefijo) values ('JRX URUGUAY SA', '214455660018', 'JR');
insert into TRANSPORTISTAS (nombre, ruc, prefijo) values ('AEROCARGA AUSTRAL SA', '210987650012', 'AA');
insert into TRANSPORTISTAS (nombre, ruc, prefijo) values ('UNION EXPRESS CARGO SRL', '217788990015', 'UX');
insert into TRANSPORTISTAS (nombre, ruc, prefijo) values ('TRANSPORTES DEL PLATA SA', '213344550019', 'TP');

insert into MANIFIESTOSDECLARADOS (numero, partida, destino, tipo) values ('JR1234', 'US MIA', 'UY MVD', 0);
insert into MANIFIESTOSDECLARADOS (numero, partida, destino, tipo) values ('UX0501', 'UY MVD', 'BR GRU', 1);

insert into OPER (codigo, nombre) values ('A', 'Alta');
insert into OPER (codigo, nombre) values ('B', 'Baja');
insert into OPER (codigo, nombre) values ('M', 'Modificacion');

insert into BULTOS (codigo, nombre, cod_externo, granel) values ('PCS', 'PIEZAS', 'PK', 0);
insert into BULTOS (codigo, nombre, cod_externo, granel) values ('SAK', 'SACA', 'BG', 0);
insert into BULTOS (codigo, nombre, cod_externo, granel) values ('BOX', 'CAJA', 'BX', 0);
insert into BULTOS (codigo, nombre, cod_externo, granel) values ('ENV', 'SOBRE', 'EN', 0);
insert into BULTOS (codigo, nombre, cod_externo, granel) values ('PAL', 'PALLET', 'PX', 0);
insert into BULTOS (codigo, nombre, cod_externo, granel) values ('GRA', 'GRANEL', 'VR', 1);

insert into TIPOS_TARJETAS (codigo, descripcion) values ('C', 'CREDITO');
insert into TIPOS_TARJETAS (codigo, descripcion) values ('D', 'DEBITO');
insert into TIPOS_TARJETAS (codigo, descripcion) values ('P', 'PREPAGA');

-- Card issuers by the four characters the sources give (an "OCA" issuer arrives as MAST).
insert into EMISORES_TARJETAS (codigo, descripcion) values ('VISA', 'VISA');
insert into EMISORES_TARJETAS (codigo, descripcion) values ('MAST', 'MASTERCARD');
insert into EMISORES_TARJETAS (codigo, descripcion) values ('AMEX', 'AMERICAN EXPRESS');
insert into EMISORES_TARJETAS (codigo, descripcion) values ('DINE', 'DINERS');
insert into EMISORES_TARJETAS (codigo, descripcion) values ('CABA', 'CABAL');
insert into EMISORES_TARJETAS (codigo, descripcion) values ('CREL', 'CREDITEL');

-- Document types; 0 is the agency's own, 2 the national identity card.
insert into TIPO_DOC_EMP (codigo, nombre, codigo_dgi) values (0, 'INTERNO', '');
insert into TIPO_DOC_EMP (codigo, nombre, codigo_dgi) values (2, 'CEDULA DE IDENTIDAD', '3');
insert into TIPO_DOC_EMP (codigo, nombre, codigo_dgi) values (3, 'PASAPORTE', '5');
insert into TIPO_DOC_EMP (codigo, nombre, codigo_dgi) values (4, 'RUT', '2');
insert into TIPO_DOC_EMP (codigo, nombre, codigo_dgi) values (5, 'DNI', '6');
insert into TIPO_DOC_EMP (codigo, nombre, codigo_dgi) values (6, 'OTRO DOCUMENTO', '4');

insert into DOCDNA (codigo, nombre) values (1, 'DUA IMPORTACION');
insert into DOCDNA (codigo, nombre) values (2, 'DUA EXPORTACION');
insert into DOCDNA (codigo, nombre) values (10, 'FACTURA COMERCIAL');
insert into DOCDNA (codigo, nombre) values (20, 'CERTIFICADO DE ORIGEN');
insert into DOCDNA (codigo, nombre) values (30, 'DOCUMENTO DE TRANSPORTE');

insert into SUST_PELI (codigo, nombre) values ('UN3480', 'BATERIAS DE ION LITIO');
insert into SUST_PELI (codigo, nombre) values ('UN3481', 'BATERIAS DE ION LITIO EN EQUIPOS');
insert into SUST_PELI (codigo, nombre) values ('UN1266', 'PERFUMERIA CON SOLVENTES INFLAMABLES');
insert into SUST_PELI (codigo, nombre) values ('UN1950', 'AEROSOLES');

insert into TIPOS_MERCADERIAS (codigo, descripcion) values ('0001', 'ROPA');
insert into TIPOS_MERCADERIAS (codigo, descripcion) values ('0002', 'CALZADO');
insert into TIPOS_MERCADERIAS (codigo, descripcion) values ('0003', 'ACCESORIOS DE VESTIR');
insert into TIPOS_MERCADERIAS (codigo, descripcion) values ('0004', 'LIBROS E IMPRESOS');
insert into TIPOS_MERCADERIAS (codigo, descripcion) values ('0005', 'JUGUETES');
insert into TIPOS_MERCADERIAS (codigo, descripcion) values ('0006', 'COSMETICOS Y PERFUMERIA');
insert into TIPOS_MERCADERIAS (codigo, descripcion) values ('0007', 'SUPLEMENTOS ALIMENTICIOS');
insert into TIPOS_MERCADERIAS (codigo, descripcion) values ('0010', 'ELECTRONICA');
insert into TIPOS_MERCADERIAS (codigo, descripcion) values ('0011', 'TELEFONOS CELULARES');
insert into TIPOS_MERCADERIAS (codigo, descripcion) values ('0012', 'COMPUTACION');
insert into TIPOS_MERCADERIAS (codigo, descripcion) values ('0020', 'REPUESTOS');
insert into TIPOS_MERCADERIAS (codigo, descripcion) values ('0099', 'VARIOS');

-- Guide list layout: visible columns numbered from 1, hidden ones at 0.
insert into VISTASCONOC (id, nombre, campo, posicion, visible, tipo, decimales, ancho) values (1, 'Guia', 'numero', 1, 1, 'CHR', 0, 120);
insert into VISTASCONOC (id, nombre, campo, posicion, visible, tipo, decimales, ancho) values (2, 'Consignatario', 'nombrecons', 2, 1, 'CHR', 0, 220);
insert into VISTASCONOC (id, nombre, campo, posicion, visible, tipo, decimales, ancho) values (3, 'Tipo de envio', 'TipoEnvio', 3, 1, 'INT', 0, 180);
insert into VISTASCONOC (id, nombre, campo, posicion, visible, tipo, decimales, ancho) values (4, 'Moneda', 'MonedaFOB', 4, 1, 'INT', 0, 100);
insert into VISTASCONOC (id, nombre, campo, posicion, visible, tipo, decimales, ancho) values (5, 'Valor FOB', 'ValorFOB', 5, 1, 'FLO', 2, 90);
insert into VISTASCONOC (id, nombre, campo, posicion, visible, tipo, decimales, ancho) values (6, 'Peso', 'PesoBruto', 6, 1, 'FLO', 3, 80);
insert into VISTASCONOC (id, nombre, campo, posicion, visible, tipo, decimales, ancho) values (7, 'Bultos', 'Bultos', 7, 1, 'FLO', 0, 60);
insert into VISTASCONOC (id, nombre, campo, posicion, visible, tipo, decimales, ancho) values (8, 'Obsequio', 'obsequio', 8, 1, 'INT', 0, 70);
insert into VISTASCONOC (id, nombre, campo, posicion, visible, tipo, decimales, ancho) values (9, 'Master', 'master', 9, 1, 'CHR', 0, 120);
insert into VISTASCONOC (id, nombre, campo, posicion, visible, tipo, decimales, ancho) values (10, 'Documento', 'CodDocCons', 0, 0, 'INT', 0, 140);
insert into VISTASCONOC (id, nombre, campo, posicion, visible, tipo, decimales, ancho) values (11, 'Flete', 'ValorFlete', 0, 0, 'FLO', 2, 80);
insert into VISTASCONOC (id, nombre, campo, posicion, visible, tipo, decimales, ancho) values (12, 'Moneda flete', 'monedaflete', 0, 0, 'INT', 0, 100);
insert into VISTASCONOC (id, nombre, campo, posicion, visible, tipo, decimales, ancho) values (13, 'Pago confirmado', 'pagoConfirmado', 0, 0, 'INT', 0, 90);
insert into VISTASCONOC (id, nombre, campo, posicion, visible, tipo, decimales, ancho) values (14, 'No expresa', 'noexpresa', 0, 0, 'INT', 0, 80);
