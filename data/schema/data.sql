/* Company database: visits, vehicles, attendance, cards, archives,
   departments and staff of one company.

   Applied to an empty dialect-3 database whose default character set is
   WIN1254:   isql-fb -q -i data.sql DATABASE
   The empty template Bos_Data/DATA.FDB is made this way, and every company
   database is a copy of it.

   The program writes whole rows (every insert and update names every column),
   so the values it never assigns itself are supplied here: the entry state of
   a new stay, the card-return state, the duration and the card state. */

SET SQL DIALECT 3;

/* ---------------------------------------------------------------- tables */

CREATE TABLE DEPARTMAN (
    ID              INTEGER NOT NULL,
    DEPARTMAN_ADI   VARCHAR(100),
    CONSTRAINT PK_DEPARTMAN PRIMARY KEY (ID)
);

CREATE TABLE PERSONEL (
    ID              INTEGER NOT NULL,
    PERSONEL_ADI    VARCHAR(100),
    UNVANI          VARCHAR(100),
    CINSIYET        VARCHAR(10),
    DEPARTMAN_ID    INTEGER,
    KAT             VARCHAR(20),
    ODA             VARCHAR(20),
    DAHILI          VARCHAR(20),
    AKTIF_PASIF     SMALLINT DEFAULT 1,
    SICIL_NO        VARCHAR(30),
    CONSTRAINT PK_PERSONEL PRIMARY KEY (ID)
);

CREATE TABLE ZIYARETCI_KARTI (
    ID              INTEGER NOT NULL,
    KART_NO         VARCHAR(30),
    KART_DURUM      SMALLINT DEFAULT 0,
    AKTIF_PASIF     SMALLINT DEFAULT 1,
    CONSTRAINT PK_ZIYARETCI_KARTI PRIMARY KEY (ID)
);

CREATE TABLE ZIYARETCI (
    ID                       INTEGER NOT NULL,
    ADI_SOYADI               VARCHAR(100),
    KIMLIK_BELGE_TURU        VARCHAR(50),
    KIMLIK_NO                VARCHAR(50),
    FIRMA_ADI                VARCHAR(150),
    PERSONEL_ID              INTEGER,
    DEPARTMAN_ID             INTEGER,
    ZIYARETCI_KART_ID        INTEGER,
    GIRIS                    TIMESTAMP,
    CIKIS                    TIMESTAMP,
    ZIYARETCI_SAYISI         INTEGER DEFAULT 1,
    ZIYARETCI_KARTI_TESLIMI  SMALLINT DEFAULT 1,
    ACIKLAMA                 BLOB SUB_TYPE TEXT,
    ZIYARET_SEBEBI           VARCHAR(200),
    ARAC_MARKA               VARCHAR(50),
    ARAC_PLAKA               VARCHAR(30),
    SAAT                     INTEGER,
    DAKIKA                   INTEGER,
    SURE                     DOUBLE PRECISION,
    GIRIS_CIKIS              SMALLINT DEFAULT 1,
    RESIM_YOLU               VARCHAR(255),
    RESIM                    BLOB SUB_TYPE BINARY,
    TEL                      VARCHAR(30),
    CONSTRAINT PK_ZIYARETCI PRIMARY KEY (ID)
);

CREATE TABLE ARAC (
    ID                       INTEGER NOT NULL,
    ARAC_PLAKA               VARCHAR(30),
    ARAC_MARKA               VARCHAR(50),
    SOFOR_ADI_SOYADI         VARCHAR(100),
    TASIMA_SIRKETI           VARCHAR(150),
    EVRAK_NO                 VARCHAR(50),
    YUK_TURU                 VARCHAR(100),
    ZIYARETCI_KART_ID        INTEGER,
    ACIKLAMA                 BLOB SUB_TYPE TEXT,
    GIRIS                    TIMESTAMP,
    CIKIS                    TIMESTAMP,
    ZIYARETCI_KARTI_TESLIMI  SMALLINT DEFAULT 1,
    SAAT                     INTEGER,
    DAKIKA                   INTEGER,
    SURE                     DOUBLE PRECISION,
    GIRIS_CIKIS              SMALLINT DEFAULT 1,
    RESIM_YOLU               VARCHAR(255),
    RESIM                    BLOB SUB_TYPE BINARY,
    TEL                      VARCHAR(30),
    CONSTRAINT PK_ARAC PRIMARY KEY (ID)
);

CREATE TABLE PDKS (
    ID              INTEGER NOT NULL,
    PERSONEL_ID     INTEGER,
    GIRIS           TIMESTAMP,
    CIKIS           TIMESTAMP,
    ACIKLAMA        BLOB SUB_TYPE TEXT,
    SAAT            INTEGER,
    DAKIKA          INTEGER,
    SURE            DOUBLE PRECISION,
    GIRIS_CIKIS     SMALLINT DEFAULT 1,
    CONSTRAINT PK_PDKS PRIMARY KEY (ID)
);

CREATE TABLE ZIYARETCI_ARSIV (
    ID                  INTEGER NOT NULL,
    ADI_SOYADI          VARCHAR(100),
    KIMLIK_BELGE_TURU   VARCHAR(50),
    KIMLIK_NO           VARCHAR(50),
    FIRMA_ADI           VARCHAR(150),
    KARA_LISTE          SMALLINT DEFAULT 0,
    TEL                 VARCHAR(30),
    CONSTRAINT PK_ZIYARETCI_ARSIV PRIMARY KEY (ID)
);

CREATE TABLE ARAC_ARSIV (
    ID                  INTEGER NOT NULL,
    ARAC_PLAKA          VARCHAR(30),
    ARAC_MARKA          VARCHAR(50),
    SOFOR_ADI_SOYADI    VARCHAR(100),
    TASIMA_SIRKETI      VARCHAR(150),
    KARA_LISTE          SMALLINT DEFAULT 0,
    TEL                 VARCHAR(30),
    CONSTRAINT PK_ARAC_ARSIV PRIMARY KEY (ID)
);

/* ------------------------------------------------------------ change log
   Each insert, update and delete of a table the lists show leaves here the
   row's key and the number of the transaction that made it. A list that
   last read its rows while transaction N was the oldest one running reads
   again only the rows named by transactions N and later: every change it
   may not have seen. Entries of transactions below GEN_DEGISIKLIK_SINIR
   have been cleared; a list older than that reads everything again. */

CREATE TABLE DEGISIKLIK (
    ISLEM_NO    BIGINT NOT NULL,
    TABLO       VARCHAR(31) NOT NULL,
    KAYIT_ID    INTEGER,
    SADECE_KENDI SMALLINT DEFAULT 0  /* 1: only the table's own lists show what changed */
);

/* ------------------------------------------------------------ references
   The windows delete departments, staff and cards without looking for rows
   that name them; the lists join with left outer joins and show such rows
   with an empty name. Clearing the reference keeps that picture and never
   leaves an id pointing at a later row that reuses nothing but the number. */

ALTER TABLE PERSONEL ADD CONSTRAINT FK_PERSONEL_DEPARTMAN
    FOREIGN KEY (DEPARTMAN_ID) REFERENCES DEPARTMAN (ID) ON DELETE SET NULL;
ALTER TABLE ZIYARETCI ADD CONSTRAINT FK_ZIYARETCI_DEPARTMAN
    FOREIGN KEY (DEPARTMAN_ID) REFERENCES DEPARTMAN (ID) ON DELETE SET NULL;
ALTER TABLE ZIYARETCI ADD CONSTRAINT FK_ZIYARETCI_PERSONEL
    FOREIGN KEY (PERSONEL_ID) REFERENCES PERSONEL (ID) ON DELETE SET NULL;
ALTER TABLE ZIYARETCI ADD CONSTRAINT FK_ZIYARETCI_KART
    FOREIGN KEY (ZIYARETCI_KART_ID) REFERENCES ZIYARETCI_KARTI (ID) ON DELETE SET NULL;
ALTER TABLE ARAC ADD CONSTRAINT FK_ARAC_KART
    FOREIGN KEY (ZIYARETCI_KART_ID) REFERENCES ZIYARETCI_KARTI (ID) ON DELETE SET NULL;
ALTER TABLE PDKS ADD CONSTRAINT FK_PDKS_PERSONEL
    FOREIGN KEY (PERSONEL_ID) REFERENCES PERSONEL (ID) ON DELETE SET NULL;

/* --------------------------------------------------------------- indexes
   The inside lists select GIRIS_CIKIS = 1, the lists of those who left
   GIRIS_CIKIS = 2 narrowed to a period of CIKIS; the staff visits narrow
   GIRIS. The state comes first so that one index answers "state and
   period" without visiting years of history. */

CREATE INDEX IX_ZIYARETCI_DURUM_CIKIS ON ZIYARETCI (GIRIS_CIKIS, CIKIS);
CREATE INDEX IX_ZIYARETCI_GIRIS ON ZIYARETCI (GIRIS);
CREATE INDEX IX_ZIYARETCI_CIKIS ON ZIYARETCI (CIKIS);
CREATE INDEX IX_ZIYARETCI_KART_TESLIM ON ZIYARETCI (ZIYARETCI_KART_ID, ZIYARETCI_KARTI_TESLIMI);

CREATE INDEX IX_ARAC_DURUM_CIKIS ON ARAC (GIRIS_CIKIS, CIKIS);
CREATE INDEX IX_ARAC_GIRIS ON ARAC (GIRIS);
CREATE INDEX IX_ARAC_CIKIS ON ARAC (CIKIS);
CREATE INDEX IX_ARAC_KART_TESLIM ON ARAC (ZIYARETCI_KART_ID, ZIYARETCI_KARTI_TESLIMI);

CREATE INDEX IX_PDKS_DURUM_CIKIS ON PDKS (GIRIS_CIKIS, CIKIS);
CREATE INDEX IX_PDKS_GIRIS ON PDKS (GIRIS);
CREATE INDEX IX_PDKS_CIKIS ON PDKS (CIKIS);

CREATE INDEX IX_PERSONEL_SICIL_NO ON PERSONEL (SICIL_NO);

CREATE INDEX IX_DEGISIKLIK_ISLEM ON DEGISIKLIK (ISLEM_NO);

/* ------------------------------------------------------------ generators */

CREATE GENERATOR GEN_ZIYARETCI_ID;
CREATE GENERATOR GEN_ARAC_ID;
CREATE GENERATOR GEN_PDKS_ID;
CREATE GENERATOR GEN_ZIYARETCI_KARTI_ID;
CREATE GENERATOR GEN_ZIYARETCI_ARSIV_ID;
CREATE GENERATOR GEN_ARAC_ARSIV_ID;
CREATE GENERATOR GEN_DEPARTMAN_ID;
CREATE GENERATOR GEN_PERSONEL_ID;
CREATE GENERATOR GEN_DEGISIKLIK_SINIR;

/* --------------------------------------------------------------- card state */

CREATE EXCEPTION E_ZIYARETCI_KARTI_DOLU 'Bu ziyaretci karti baska bir ziyaretcide.';

COMMIT;

SET TERM ^ ;

/* A card is out (KART_DURUM = 1) while some visit or vehicle stay names it
   with the card not handed back (ZIYARETCI_KARTI_TESLIMI = 1), else free.

   The card row is updated before anything is looked at: two workstations
   handing out the same card at once both write that row, and since no
   transaction waits on a lock, the second fails at once instead of both
   succeeding. With the lock held, every competing stay is either committed
   (and seen by the read-committed look below) or cannot exist yet.

   KONTROL = 1 refuses a card that another stay still holds; the triggers ask
   for it whenever a stay takes a card out: a new row, another card chosen,
   or the card return set back to "not handed back" (an exit cancelled while
   the card has meanwhile gone to another visitor). Handing a card back is
   never refused. */
CREATE PROCEDURE ZIYARETCI_KARTI_DURUMU (
    KART_ID INTEGER,
    KONTROL SMALLINT,
    ZIYARETCI_ID INTEGER,
    ARAC_ID INTEGER)
AS
BEGIN
    IF (KART_ID IS NULL) THEN
        EXIT;

    UPDATE ZIYARETCI_KARTI SET KART_DURUM = KART_DURUM WHERE ID = :KART_ID;

    IF (KONTROL = 1 AND (
            EXISTS (SELECT 1 FROM ZIYARETCI Z
                    WHERE Z.ZIYARETCI_KART_ID = :KART_ID AND Z.ZIYARETCI_KARTI_TESLIMI = 1
                      AND Z.ID IS DISTINCT FROM :ZIYARETCI_ID)
            OR EXISTS (SELECT 1 FROM ARAC A
                       WHERE A.ZIYARETCI_KART_ID = :KART_ID AND A.ZIYARETCI_KARTI_TESLIMI = 1
                         AND A.ID IS DISTINCT FROM :ARAC_ID))) THEN
        /* "Bu ziyaretci karti baska bir ziyaretcide." with its Turkish
           letters, spelled in WIN1254 codes to keep this script ASCII. */
        EXCEPTION E_ZIYARETCI_KARTI_DOLU
            'Bu ziyaret' || _WIN1254 x'E7' || 'i kart' || _WIN1254 x'FD' || ' ba' || _WIN1254 x'FE'
            || 'ka bir ziyaret' || _WIN1254 x'E7' || 'ide.';

    UPDATE ZIYARETCI_KARTI SET KART_DURUM =
        CASE WHEN EXISTS (SELECT 1 FROM ZIYARETCI Z
                          WHERE Z.ZIYARETCI_KART_ID = :KART_ID AND Z.ZIYARETCI_KARTI_TESLIMI = 1)
                  OR EXISTS (SELECT 1 FROM ARAC A
                             WHERE A.ZIYARETCI_KART_ID = :KART_ID AND A.ZIYARETCI_KARTI_TESLIMI = 1)
             THEN 1 ELSE 0 END
    WHERE ID = :KART_ID;
END^

/* What a stay's card does: a stay takes a card when it is inserted with one
   or its card is changed (checked against other holders unless it is handed
   back at once), gives the old one up, or changes only the card return
   (checked when the card is taken out again).
   OLD values are empty on insert and NEW values on delete, so the visit and
   vehicle triggers hand over both for every event. */
CREATE PROCEDURE KART_HAREKETI (
    ESKI_KART INTEGER,
    ESKI_TESLIM SMALLINT,
    YENI_KART INTEGER,
    YENI_TESLIM SMALLINT,
    ZIYARETCI_ID INTEGER,
    ARAC_ID INTEGER)
AS
BEGIN
    IF (YENI_KART IS DISTINCT FROM ESKI_KART) THEN
    BEGIN
        EXECUTE PROCEDURE ZIYARETCI_KARTI_DURUMU (ESKI_KART, 0, NULL, NULL);
        EXECUTE PROCEDURE ZIYARETCI_KARTI_DURUMU (YENI_KART, IIF(YENI_TESLIM = 1, 1, 0), ZIYARETCI_ID, ARAC_ID);
    END
    ELSE IF (YENI_TESLIM IS DISTINCT FROM ESKI_TESLIM) THEN
        EXECUTE PROCEDURE ZIYARETCI_KARTI_DURUMU (YENI_KART, IIF(YENI_TESLIM = 1, 1, 0), ZIYARETCI_ID, ARAC_ID);
END^

/* The length of a stay in hours, to the second (90 minutes give 1.5), with
   its whole hours and the minutes past them; all empty while inside. The
   visit, vehicle and attendance rows fill theirs through it. */
CREATE PROCEDURE KALIS_SURESI (GIRIS TIMESTAMP, CIKIS TIMESTAMP)
RETURNS (SURE DOUBLE PRECISION, SAAT INTEGER, DAKIKA INTEGER)
AS
DECLARE VARIABLE SANIYE BIGINT;
BEGIN
    IF (GIRIS IS NULL OR CIKIS IS NULL) THEN
        EXIT;
    SANIYE = DATEDIFF(SECOND FROM GIRIS TO CIKIS);
    SURE = CAST(SANIYE AS DOUBLE PRECISION) / 3600;
    SAAT = SANIYE / 3600;
    DAKIKA = MOD(SANIYE / 60, 60);
END^

/* --------------------------------------------------------- visit triggers */

/* Insert statements name every column, so "no value" arrives as NULL and a
   declared default alone would not apply. */
CREATE TRIGGER ZIYARETCI_BI FOR ZIYARETCI
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.GIRIS_CIKIS IS NULL) THEN
        NEW.GIRIS_CIKIS = 1;
    IF (NEW.ZIYARETCI_KARTI_TESLIMI IS NULL) THEN
        NEW.ZIYARETCI_KARTI_TESLIMI = 1;
END^

CREATE TRIGGER ZIYARETCI_BIU_SURE FOR ZIYARETCI
ACTIVE BEFORE INSERT OR UPDATE POSITION 10
AS
BEGIN
    EXECUTE PROCEDURE KALIS_SURESI (NEW.GIRIS, NEW.CIKIS)
        RETURNING_VALUES NEW.SURE, NEW.SAAT, NEW.DAKIKA;
END^

CREATE TRIGGER ZIYARETCI_AIUD_KART FOR ZIYARETCI
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 0
AS
BEGIN
    EXECUTE PROCEDURE KART_HAREKETI (OLD.ZIYARETCI_KART_ID, OLD.ZIYARETCI_KARTI_TESLIMI,
        NEW.ZIYARETCI_KART_ID, NEW.ZIYARETCI_KARTI_TESLIMI, NEW.ID, NULL);
END^

/* ------------------------------------------------------- vehicle triggers */

CREATE TRIGGER ARAC_BI FOR ARAC
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.GIRIS_CIKIS IS NULL) THEN
        NEW.GIRIS_CIKIS = 1;
    IF (NEW.ZIYARETCI_KARTI_TESLIMI IS NULL) THEN
        NEW.ZIYARETCI_KARTI_TESLIMI = 1;
END^

CREATE TRIGGER ARAC_BIU_SURE FOR ARAC
ACTIVE BEFORE INSERT OR UPDATE POSITION 10
AS
BEGIN
    EXECUTE PROCEDURE KALIS_SURESI (NEW.GIRIS, NEW.CIKIS)
        RETURNING_VALUES NEW.SURE, NEW.SAAT, NEW.DAKIKA;
END^

CREATE TRIGGER ARAC_AIUD_KART FOR ARAC
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 0
AS
BEGIN
    EXECUTE PROCEDURE KART_HAREKETI (OLD.ZIYARETCI_KART_ID, OLD.ZIYARETCI_KARTI_TESLIMI,
        NEW.ZIYARETCI_KART_ID, NEW.ZIYARETCI_KARTI_TESLIMI, NULL, NEW.ID);
END^

/* ---------------------------------------------------- attendance triggers */

CREATE TRIGGER PDKS_BI FOR PDKS
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.GIRIS_CIKIS IS NULL) THEN
        NEW.GIRIS_CIKIS = 1;
END^

CREATE TRIGGER PDKS_BIU_SURE FOR PDKS
ACTIVE BEFORE INSERT OR UPDATE POSITION 10
AS
BEGIN
    EXECUTE PROCEDURE KALIS_SURESI (NEW.GIRIS, NEW.CIKIS)
        RETURNING_VALUES NEW.SURE, NEW.SAAT, NEW.DAKIKA;
END^

/* ------------------------------------------- defaults of definition rows
   The definition windows insert new rows without values; a card is offered
   only with KART_DURUM = 0 and AKTIF_PASIF = 1, so a NULL there would hide
   a new card for good. */

CREATE TRIGGER ZIYARETCI_KARTI_BI FOR ZIYARETCI_KARTI
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.KART_DURUM IS NULL) THEN
        NEW.KART_DURUM = 0;
    IF (NEW.AKTIF_PASIF IS NULL) THEN
        NEW.AKTIF_PASIF = 1;
END^

/* ------------------------------------------------------------ change log
   One trigger a listed table, named <TABLE>_DEGISIKLIK: the lists look for
   these names to know which tables tell them of their changes. A key that
   changes counts as both rows. */

CREATE PROCEDURE DEGISIKLIK_YAZ (TABLO VARCHAR(31), YENI_ID INTEGER, ESKI_ID INTEGER, SADECE_KENDI SMALLINT)
AS
BEGIN
    IF (YENI_ID IS NOT NULL) THEN
        INSERT INTO DEGISIKLIK (ISLEM_NO, TABLO, KAYIT_ID, SADECE_KENDI)
            VALUES (CURRENT_TRANSACTION, :TABLO, :YENI_ID, :SADECE_KENDI);
    IF (ESKI_ID IS NOT NULL AND ESKI_ID IS DISTINCT FROM YENI_ID) THEN
        INSERT INTO DEGISIKLIK (ISLEM_NO, TABLO, KAYIT_ID, SADECE_KENDI)
            VALUES (CURRENT_TRANSACTION, :TABLO, :ESKI_ID, :SADECE_KENDI);
END^

CREATE TRIGGER ZIYARETCI_DEGISIKLIK FOR ZIYARETCI ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 100
AS BEGIN EXECUTE PROCEDURE DEGISIKLIK_YAZ ('ZIYARETCI', NEW.ID, OLD.ID, 0); END^
CREATE TRIGGER ARAC_DEGISIKLIK FOR ARAC ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 100
AS BEGIN EXECUTE PROCEDURE DEGISIKLIK_YAZ ('ARAC', NEW.ID, OLD.ID, 0); END^
CREATE TRIGGER PDKS_DEGISIKLIK FOR PDKS ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 100
AS BEGIN EXECUTE PROCEDURE DEGISIKLIK_YAZ ('PDKS', NEW.ID, OLD.ID, 0); END^
CREATE TRIGGER DEPARTMAN_DEGISIKLIK FOR DEPARTMAN ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 100
AS BEGIN EXECUTE PROCEDURE DEGISIKLIK_YAZ ('DEPARTMAN', NEW.ID, OLD.ID, 0); END^
CREATE TRIGGER PERSONEL_DEGISIKLIK FOR PERSONEL ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 100
AS BEGIN EXECUTE PROCEDURE DEGISIKLIK_YAZ ('PERSONEL', NEW.ID, OLD.ID, 0); END^
/* Every entry and exit with a card writes its card row (KART_DURUM, or the
   row locked by writing it unchanged); the lists of stays show only the
   card's number, so such a change concerns the card list alone. */
CREATE TRIGGER ZIYARETCI_KARTI_DEGISIKLIK FOR ZIYARETCI_KARTI ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 100
AS
BEGIN
    IF (UPDATING AND NEW.ID = OLD.ID AND NEW.KART_NO IS NOT DISTINCT FROM OLD.KART_NO
            AND NEW.AKTIF_PASIF IS NOT DISTINCT FROM OLD.AKTIF_PASIF) THEN
    BEGIN
        IF (NEW.KART_DURUM IS DISTINCT FROM OLD.KART_DURUM) THEN
            EXECUTE PROCEDURE DEGISIKLIK_YAZ ('ZIYARETCI_KARTI', NEW.ID, OLD.ID, 1);
    END
    ELSE
        EXECUTE PROCEDURE DEGISIKLIK_YAZ ('ZIYARETCI_KARTI', NEW.ID, OLD.ID, 0);
END^

SET TERM ; ^

COMMIT;
