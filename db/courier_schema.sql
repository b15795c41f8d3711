-- Courier database: the tables the importer reads and writes.
-- Runs unchanged on SQLite and PostgreSQL: only integer, varchar(n), double precision and
-- text; unquoted names (PostgreSQL folds them to lower case, the program ignores case).
-- A statement ends with a ";" at the end of a line; comments sit on lines of their own.
-- Left out on purpose, because the program's start-up creates them: IClientes, DUA00023,
-- DEX00001 to DEX00004, config01, BULTOS.uc, CONFIGURACION.email, TIPO_ENVIOS.minpeso and
-- maxpeso, and the indexes CONOCIMIENTOSX01, CONOC_MERCADERIASX01 and CONOC_PAGOSX01.
-- Every column but the key is nullable: new guides and manifests are first inserted with
-- their key alone and then completed by an update.

-- Guides (house waybills).
-- The checks make a too-long value fail on SQLite too, which does not enforce varchar sizes.
create table CONOCIMIENTOS (
  id integer primary key,
  manifiesto integer,
  numero varchar(40),
  nombrecons varchar(240),
  CodDocCons integer,
  NumeroCons varchar(60),
  DireccionConsig varchar(250),
  TelefonoCons varchar(100),
  MailConsig varchar(250),
  Numerado integer,
  estado integer,
  NumeroDNA integer,
  Pais integer,
  embarque varchar(60),
  descarga varchar(60),
  master varchar(40),
  operacion varchar(10),
  tipo_registro varchar(3),
  NombreRemitente varchar(240),
  DirRemitente varchar(250),
  TelRemitente varchar(100),
  opera integer,
  PesoBruto double precision,
  TipoBulto varchar(10),
  Bultos double precision,
  Descripcion varchar(250),
  sust_peli varchar(10),
  dnamaster integer,
  MonedaFOB integer,
  ValorFOB double precision,
  MonedaFlete integer,
  TipoEnvio integer,
  ValorFlete double precision,
  obsequio integer,
  noexpresa integer,
  pagoConfirmado integer,
  MailAgente varchar(250),
  TipoDocRemitente integer,
  DocumentoRemitente varchar(60),
  fechaNacimientoCons varchar(20),
  validoFecha integer,
  cantEncomiendas integer,
  padre integer,
  constraint CK_CONOCIMIENTOS_NUMERO check (length(numero) <= 40),
  constraint CK_CONOCIMIENTOS_DIRECCION check (length(DireccionConsig) <= 250)
);
-- Guides are looked up by number, alone or under one manifest: with the manifest in the same
-- index no engine walks every guide of a placeholder manifest to find one number.
create index IX_CONOCIMIENTOS_NUMERO_MANIF on CONOCIMIENTOS (numero, manifiesto);
create index IX_CONOCIMIENTOS_MANIFIESTO on CONOCIMIENTOS (manifiesto);
create index IX_CONOCIMIENTOS_PADRE on CONOCIMIENTOS (padre);

-- Detail tables of a guide. The program inserts their rows with unnamed value lists, so the
-- column order below is part of the contract. The start-up adds unique indexes over
-- (idCono, orden) to goods and payments; the plain ones here serve the loads.
create table PARTIDAS_ARANC (
  idConoc integer,
  Orden integer,
  partida varchar(20),
  origen integer,
  operacion varchar(3),
  numerado integer,
  estado integer
);
create index IX_PARTIDAS_ARANC_CONOC on PARTIDAS_ARANC (idConoc);

create table CONOC_MERCADERIAS (
  idCono integer,
  orden integer,
  IdMercaderia varchar(10),
  descripcion varchar(100),
  tipo_registro varchar(3),
  estado integer,
  numerado integer,
  moneda integer,
  uc integer,
  valor double precision,
  cantidad integer
);
create index IX_CONOC_MERCADERIAS_CONOC on CONOC_MERCADERIAS (idCono);

create table CONOC_PAGOS (
  idCono integer,
  orden integer,
  formaPago varchar(4),
  emisor varchar(10),
  tarjeta varchar(10),
  tipo_registro varchar(3),
  estado integer,
  numerado integer
);
create index IX_CONOC_PAGOS_CONOC on CONOC_PAGOS (idCono);

-- Associations are inserted by name (key and position first, then an update).
create table CONOC_ASOC (
  idcono integer,
  orden integer,
  tipo_doc integer,
  cantidad double precision,
  num_doc varchar(40),
  aduana integer,
  ano integer,
  serie integer,
  estado integer,
  numerado integer,
  operacion varchar(3)
);
create index IX_CONOC_ASOC_CONOC on CONOC_ASOC (idcono);

create table CONOC_IMAGENES (
  idCono integer,
  secuencial integer,
  numero integer,
  tipo_registro varchar(3),
  estado integer,
  numerado integer
);
create index IX_CONOC_IMAGENES_CONOC on CONOC_IMAGENES (idCono);

create table CONOC_VUCE (
  idCono integer,
  codigo varchar(20),
  numero varchar(40),
  linea integer,
  cantidad double precision,
  valor double precision,
  peso double precision,
  tipo_registro varchar(3),
  estado integer,
  numerado integer
);
create index IX_CONOC_VUCE_CONOC on CONOC_VUCE (idCono);

-- Manifests (flights and trips). fecha is the day as "yyyyMMdd" text.
create table MANIFIESTOS (
  id integer primary key,
  tipo_transporte integer,
  tipo_manif integer,
  numero_manif varchar(40),
  recinto varchar(10),
  fecha varchar(8),
  transportista varchar(20),
  partida varchar(20),
  destino varchar(20),
  observacion varchar(250),
  numerado integer,
  estado integer,
  operacion varchar(3),
  archivado integer,
  constraint CK_MANIFIESTOS_NUMERO check (length(numero_manif) <= 40)
);
create index IX_MANIFIESTOS_NUMERO_FECHA on MANIFIESTOS (numero_manif, fecha);

-- Transactions in progress with customs; inserted with an unnamed value list.
create table PENDIENTES (
  idtransaccion varchar(60) primary key,
  fecha varchar(8),
  hora varchar(8),
  manifiesto integer
);

-- Pre-declared flights; a second declaration of the same number is refused.
create table MANIFIESTOSDECLARADOS (
  numero varchar(40) primary key,
  partida varchar(20),
  destino varchar(20),
  tipo integer
);

-- Agency settings: one row.
create table CONFIGURACION (
  declarante varchar(240),
  lugar varchar(60),
  garante varchar(20),
  prefijo varchar(10),
  agrega_prefijo integer,
  quitar_espacios integer,
  cliente_msg_imp integer,
  cliente_msg_exp integer,
  lugar_guia integer,
  sustituir_especiales integer,
  car_especiales varchar(100),
  userdna varchar(60),
  passdna varchar(60),
  tipo_envio_dna integer,
  cantEnvios integer,
  usar_firmador_externo integer,
  Id_firmador_externo integer,
  Addr_firmador_externo varchar(250),
  salvar_resp integer
);

-- Guide data checked before sending; rewritten whole by the settings screen.
create table VALIDACIONES (
  campo varchar(40),
  validar integer
);

-- Shipment types; desde and hasta are "yyyyMMdd" text, compared as text.
create table TIPO_ENVIOS (
  codigo integer primary key,
  tipo integer,
  texto varchar(100),
  codigoDNA varchar(3),
  minimo double precision,
  maximo double precision,
  desde varchar(8),
  hasta varchar(8),
  aplica_cliente integer
);
create index IX_TIPO_ENVIOS_DNA on TIPO_ENVIOS (codigoDNA);

-- Places: one "000" row per country plus its places.
create table LUGARES (
  pais varchar(2),
  lugar varchar(3),
  nombre varchar(40),
  CodPais integer,
  codigo integer,
  primary key (pais, lugar)
);
create index IX_LUGARES_NOMBRE on LUGARES (nombre);

-- Outside place codes learned during imports.
create table REF_LUGAR (codigo varchar(6),lugar varchar(6),nombre varchar(40));
create index IX_REF_LUGAR_CODIGO on REF_LUGAR (codigo);
create index IX_REF_LUGAR_LUGAR on REF_LUGAR (lugar);

create table PAISES (
  codigo integer primary key,
  nombre varchar(60),
  pais varchar(3),
  codigo_pais varchar(4),
  codigo_latu integer,
  tipo integer,
  region integer,
  prefijo varchar(10)
);

create table MONEDAS (
  codigo integer primary key,
  Moneda varchar(40),
  signo varchar(5),
  CodExterno varchar(10),
  cod_latu integer,
  cod_brou integer,
  cod_dna varchar(10),
  codigo_dgi varchar(10),
  Mone_fact integer
);
create index IX_MONEDAS_EXTERNO on MONEDAS (CodExterno);

-- Exchange rates, one per series and day; fecha is "yyyyMMdd" text.
create table D0000008 (
  fecha varchar(20),
  moneda varchar(40),
  valor double precision,
  primary key (moneda, fecha)
);

create table TRANSPORTISTAS (
  nombre varchar(100),
  ruc varchar(20),
  prefijo varchar(4)
);
create index IX_TRANSPORTISTAS_PREFIJO on TRANSPORTISTAS (prefijo);
create index IX_TRANSPORTISTAS_NOMBRE on TRANSPORTISTAS (nombre);

create table TIPOS_TARJETAS (
  codigo varchar(4) primary key,
  descripcion varchar(60)
);

create table EMISORES_TARJETAS (
  codigo varchar(10) primary key,
  descripcion varchar(60)
);

create table TIPO_DOC_EMP (
  codigo integer primary key,
  nombre varchar(60),
  codigo_dgi varchar(4)
);

-- Customs document types; inserted with an unnamed value list.
create table DOCDNA (
  codigo integer primary key,
  nombre varchar(60)
);

create table OPER (
  codigo varchar(3) primary key,
  nombre varchar(40)
);

create table SUST_PELI (
  codigo varchar(10) primary key,
  nombre varchar(100)
);

create table TIPOS_MERCADERIAS (
  codigo varchar(4) primary key,
  descripcion varchar(100)
);

-- Package kinds. A code may repeat with another external code, so there is no key.
create table BULTOS (
  codigo varchar(10),
  nombre varchar(60),
  cod_externo varchar(10),
  granel integer
);

-- Column layout of the guide lists.
create table VISTASCONOC (
  id integer primary key,
  nombre varchar(60),
  campo varchar(40),
  posicion integer,
  visible integer,
  tipo varchar(3),
  decimales integer,
  ancho integer
);
