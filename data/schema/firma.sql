/* Company catalogue FIRMA.FDB: the companies of the installation, each with
   the file name of its own database, and the users allowed to log in.

   Applied to an empty dialect-3 database whose default character set is
   WIN1254:   isql-fb -q -i firma.sql DATABASE */

SET SQL DIALECT 3;

CREATE TABLE FIRMA_TANIM (
    ID              INTEGER NOT NULL,
    FIRMA_KODU      VARCHAR(50),
    UNVANI          VARCHAR(200),
    ADRES_1         VARCHAR(200),
    ADRES_2         VARCHAR(200),
    POSTA_KODU      VARCHAR(10),
    ILCE            VARCHAR(50),
    IL              VARCHAR(50),
    TELEFON_1       VARCHAR(20),
    TELEFON_2       VARCHAR(20),
    FAKS            VARCHAR(20),
    GSM             VARCHAR(20),
    VERGI_DAIRESI   VARCHAR(100),
    VERGI_NO        VARCHAR(30),
    WEB_ADRESI      VARCHAR(150),
    EMAIL_ADRESI    VARCHAR(150),
    OZEL_ALAN_1     VARCHAR(200),
    OZEL_ALAN_2     VARCHAR(200),
    OZEL_ALAN_3     VARCHAR(200),
    OZEL_ALAN_4     VARCHAR(200),
    DATA_YOL        VARCHAR(100),
    NOTLAR          BLOB SUB_TYPE TEXT,
    CONSTRAINT PK_FIRMA_TANIM PRIMARY KEY (ID)
);

/* Users belong to the installation, not to a company. The five flags hold
   the state of a check box (1 ticked, 0 not). */
CREATE TABLE KULLANICI (
    ID              INTEGER NOT NULL,
    KULLANICI_ADI   VARCHAR(100),
    SIFRE           VARCHAR(100),
    EKLE            SMALLINT DEFAULT 0,
    SIL             SMALLINT DEFAULT 0,
    DEGISTIR        SMALLINT DEFAULT 0,
    INCELE          SMALLINT DEFAULT 0,
    YONETICI        SMALLINT DEFAULT 0,
    CONSTRAINT PK_KULLANICI PRIMARY KEY (ID)
);

/* One generator feeds the keys of both tables. */
CREATE GENERATOR GEN_FIRMA_TANIM_ID;

COMMIT;
