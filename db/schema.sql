-- Kvistra diary database: one file per diary user, SQL dialect 3, UTF8.
-- Keys are computed by the program (highest existing value + 1); there are no generators.
-- Text columns the program never sets to null hold a single space for "not given".
-- The session comment is a text blob: it has no practical length limit, and sorting a search by
-- date does not carry thousands of bytes of comment per row through the sort.

CREATE TABLE TrainingSession (
  SessionNr INTEGER NOT NULL,
  SessionDate DATE NOT NULL,
  SessionActivity VARCHAR(3) NOT NULL,
  SessionPlace VARCHAR(100) NOT NULL,
  SessionWeight DOUBLE PRECISION,
  SessionRestPulse INTEGER,
  SessionAvgPulse INTEGER,
  SessionMaxPulse INTEGER,
  SessionCalorie INTEGER,
  SessionWeather INTEGER NOT NULL,
  SessionTemperature DOUBLE PRECISION,
  SessionWindDir INTEGER NOT NULL,
  SessionWind DOUBLE PRECISION,
  SessionSleepQuality INTEGER NOT NULL,
  SessionSleepDuration DOUBLE PRECISION,
  SessionComment BLOB SUB_TYPE TEXT NOT NULL,
  CONSTRAINT PK_TrainingSession PRIMARY KEY (SessionNr)
);

CREATE TABLE TrainingSessionPulse (
  SessionNr INTEGER NOT NULL,
  PulseNr INTEGER NOT NULL,
  PulseId INTEGER NOT NULL,
  PulseValue INTEGER NOT NULL,
  CONSTRAINT PK_TrainingSessionPulse PRIMARY KEY (SessionNr, PulseNr)
);

CREATE TABLE TrainingSessionLaps (
  SessionNr INTEGER NOT NULL,
  LapNr INTEGER NOT NULL,
  LapDistance DOUBLE PRECISION,
  LapTime DOUBLE PRECISION,
  CONSTRAINT PK_TrainingSessionLaps PRIMARY KEY (SessionNr, LapNr)
);

CREATE TABLE TrainingSessionCourse (
  SessionNr INTEGER NOT NULL,
  CourseNr INTEGER NOT NULL,
  CONSTRAINT PK_TrainingSessionCourse PRIMARY KEY (SessionNr)
);

CREATE TABLE CourseDescription (
  CourseNr INTEGER NOT NULL,
  CourseActivity VARCHAR(3) NOT NULL,
  CoursePlace VARCHAR(100) NOT NULL,
  CourseDistance DOUBLE PRECISION,
  CourseDifficulty INTEGER NOT NULL,
  CONSTRAINT PK_CourseDescription PRIMARY KEY (CourseNr)
);

CREATE TABLE CourseDescriptionText (
  CourseNr INTEGER NOT NULL,
  CourseRowNr INTEGER NOT NULL,
  CourseDescription VARCHAR(1000) NOT NULL,
  CONSTRAINT PK_CourseDescriptionText PRIMARY KEY (CourseNr, CourseRowNr)
);

CREATE TABLE CourseDescriptionLaps (
  CourseNr INTEGER NOT NULL,
  CourseLapNr INTEGER NOT NULL,
  CourseDistance DOUBLE PRECISION,
  CONSTRAINT PK_CourseDescriptionLaps PRIMARY KEY (CourseNr, CourseLapNr)
);

CREATE TABLE Tennis (
  Nr INTEGER NOT NULL,
  Duration DOUBLE PRECISION,
  Comment VARCHAR(250) NOT NULL,
  CONSTRAINT PK_Tennis PRIMARY KEY (Nr)
);

CREATE TABLE Skating (
  Nr INTEGER NOT NULL,
  Duration DOUBLE PRECISION,
  Comment VARCHAR(250) NOT NULL,
  CONSTRAINT PK_Skating PRIMARY KEY (Nr)
);

CREATE TABLE Spinning (
  Nr INTEGER NOT NULL,
  Duration DOUBLE PRECISION,
  Comment VARCHAR(250) NOT NULL,
  CONSTRAINT PK_Spinning PRIMARY KEY (Nr)
);

CREATE TABLE Aerobics (
  Nr INTEGER NOT NULL,
  Duration DOUBLE PRECISION,
  Comment VARCHAR(250) NOT NULL,
  CONSTRAINT PK_Aerobics PRIMARY KEY (Nr)
);

CREATE TABLE Dance (
  Nr INTEGER NOT NULL,
  Duration DOUBLE PRECISION,
  Comment VARCHAR(250) NOT NULL,
  CONSTRAINT PK_Dance PRIMARY KEY (Nr)
);

CREATE TABLE Cardio (
  Nr INTEGER NOT NULL,
  Duration DOUBLE PRECISION,
  Comment VARCHAR(250) NOT NULL,
  CONSTRAINT PK_Cardio PRIMARY KEY (Nr)
);

CREATE TABLE Floorball (
  Nr INTEGER NOT NULL,
  Duration DOUBLE PRECISION,
  Performance INTEGER NOT NULL,
  Game VARCHAR(100) NOT NULL,
  Comment VARCHAR(250) NOT NULL,
  CONSTRAINT PK_Floorball PRIMARY KEY (Nr)
);

CREATE TABLE Soccer (
  Nr INTEGER NOT NULL,
  Duration DOUBLE PRECISION,
  Performance INTEGER NOT NULL,
  Game VARCHAR(100) NOT NULL,
  Comment VARCHAR(250) NOT NULL,
  CONSTRAINT PK_Soccer PRIMARY KEY (Nr)
);

CREATE TABLE IceHockey (
  Nr INTEGER NOT NULL,
  Duration DOUBLE PRECISION,
  Performance INTEGER NOT NULL,
  Game VARCHAR(100) NOT NULL,
  Comment VARCHAR(250) NOT NULL,
  CONSTRAINT PK_IceHockey PRIMARY KEY (Nr)
);

CREATE TABLE Trekking (
  Nr INTEGER NOT NULL,
  Distance DOUBLE PRECISION,
  Comment VARCHAR(250) NOT NULL,
  CONSTRAINT PK_Trekking PRIMARY KEY (Nr)
);

CREATE TABLE Canoeing (
  Nr INTEGER NOT NULL,
  Distance DOUBLE PRECISION,
  Comment VARCHAR(250) NOT NULL,
  CONSTRAINT PK_Canoeing PRIMARY KEY (Nr)
);

CREATE TABLE Running (
  Nr INTEGER NOT NULL,
  Duration DOUBLE PRECISION,
  Distance DOUBLE PRECISION,
  Comment VARCHAR(250) NOT NULL,
  CONSTRAINT PK_Running PRIMARY KEY (Nr)
);

CREATE TABLE Biking (
  Nr INTEGER NOT NULL,
  Duration DOUBLE PRECISION,
  Distance DOUBLE PRECISION,
  Comment VARCHAR(250) NOT NULL,
  CONSTRAINT PK_Biking PRIMARY KEY (Nr)
);

CREATE TABLE Skiing (
  Nr INTEGER NOT NULL,
  Duration DOUBLE PRECISION,
  Distance DOUBLE PRECISION,
  Comment VARCHAR(250) NOT NULL,
  CONSTRAINT PK_Skiing PRIMARY KEY (Nr)
);

CREATE TABLE Swimming (
  Nr INTEGER NOT NULL,
  Duration DOUBLE PRECISION,
  Distance DOUBLE PRECISION,
  Comment VARCHAR(250) NOT NULL,
  CONSTRAINT PK_Swimming PRIMARY KEY (Nr)
);

CREATE TABLE Inlines (
  Nr INTEGER NOT NULL,
  Duration DOUBLE PRECISION,
  Distance DOUBLE PRECISION,
  Comment VARCHAR(250) NOT NULL,
  CONSTRAINT PK_Inlines PRIMARY KEY (Nr)
);

CREATE TABLE Other (
  OtherNr INTEGER NOT NULL,
  OtherActivity VARCHAR(100) NOT NULL,
  OtherComment VARCHAR(250) NOT NULL,
  CONSTRAINT PK_Other PRIMARY KEY (OtherNr)
);

CREATE TABLE CardioMeasure (
  Nr INTEGER NOT NULL,
  Measure DOUBLE PRECISION,
  Neck DOUBLE PRECISION,
  Shoulder DOUBLE PRECISION,
  Chest DOUBLE PRECISION,
  Biceps DOUBLE PRECISION,
  Arm DOUBLE PRECISION,
  Waist DOUBLE PRECISION,
  Hip DOUBLE PRECISION,
  Thigh DOUBLE PRECISION,
  Calf DOUBLE PRECISION,
  Comment VARCHAR(250) NOT NULL,
  CONSTRAINT PK_CardioMeasure PRIMARY KEY (Nr)
);

CREATE TABLE Golf (
  GolfNr INTEGER NOT NULL,
  GolfPar INTEGER,
  GolfStroke INTEGER,
  GolfPutt INTEGER,
  GolfPrevHCP DOUBLE PRECISION,
  GolfNewHCP DOUBLE PRECISION,
  GolfBunker INTEGER,
  GolfCR DOUBLE PRECISION,
  GolfSlope INTEGER,
  GolfCalculate INTEGER,
  GolfScore DOUBLE PRECISION,
  GolfComment VARCHAR(250) NOT NULL,
  CONSTRAINT PK_Golf PRIMARY KEY (GolfNr)
);

CREATE TABLE GolfHole (
  GolfNr INTEGER NOT NULL,
  GolfHoleNr INTEGER NOT NULL,
  GolfHolePar INTEGER,
  GolfHoleDistance INTEGER,
  GolfHoleHCP INTEGER,
  GolfHoleStroke INTEGER,
  GolfHoleScore INTEGER,
  GolfHolePutt INTEGER,
  CONSTRAINT PK_GolfHole PRIMARY KEY (GolfNr, GolfHoleNr)
);

CREATE TABLE Workout (
  WoNr INTEGER NOT NULL,
  WoEx1 DOUBLE PRECISION,
  WoRep1 VARCHAR(60) NOT NULL,
  WoEx2 DOUBLE PRECISION,
  WoRep2 VARCHAR(60) NOT NULL,
  WoEx3 DOUBLE PRECISION,
  WoRep3 VARCHAR(60) NOT NULL,
  WoEx4 DOUBLE PRECISION,
  WoRep4 VARCHAR(60) NOT NULL,
  WoEx5 DOUBLE PRECISION,
  WoRep5 VARCHAR(60) NOT NULL,
  WoEx6 DOUBLE PRECISION,
  WoRep6 VARCHAR(60) NOT NULL,
  WoEx7 DOUBLE PRECISION,
  WoRep7 VARCHAR(60) NOT NULL,
  WoEx8 DOUBLE PRECISION,
  WoRep8 VARCHAR(60) NOT NULL,
  WoEx9 DOUBLE PRECISION,
  WoRep9 VARCHAR(60) NOT NULL,
  WoEx10 DOUBLE PRECISION,
  WoRep10 VARCHAR(60) NOT NULL,
  WoEx11 DOUBLE PRECISION,
  WoRep11 VARCHAR(60) NOT NULL,
  WoEx12 DOUBLE PRECISION,
  WoRep12 VARCHAR(60) NOT NULL,
  WoEx13 DOUBLE PRECISION,
  WoRep13 VARCHAR(60) NOT NULL,
  WoEx14 DOUBLE PRECISION,
  WoRep14 VARCHAR(60) NOT NULL,
  WoEx15 DOUBLE PRECISION,
  WoRep15 VARCHAR(60) NOT NULL,
  WoEx16 DOUBLE PRECISION,
  WoRep16 VARCHAR(60) NOT NULL,
  WoEx17 DOUBLE PRECISION,
  WoRep17 VARCHAR(60) NOT NULL,
  WoEx18 DOUBLE PRECISION,
  WoRep18 VARCHAR(60) NOT NULL,
  WoEx19 DOUBLE PRECISION,
  WoRep19 VARCHAR(60) NOT NULL,
  WoEx20 DOUBLE PRECISION,
  WoRep20 VARCHAR(60) NOT NULL,
  WoEx21 DOUBLE PRECISION,
  WoRep21 VARCHAR(60) NOT NULL,
  WoEx22 DOUBLE PRECISION,
  WoRep22 VARCHAR(60) NOT NULL,
  WoXText1 VARCHAR(60) NOT NULL,
  WoXEx1 DOUBLE PRECISION,
  WoXRep1 VARCHAR(60) NOT NULL,
  WoXText2 VARCHAR(60) NOT NULL,
  WoXEx2 DOUBLE PRECISION,
  WoXRep2 VARCHAR(60) NOT NULL,
  WoXText3 VARCHAR(60) NOT NULL,
  WoXEx3 DOUBLE PRECISION,
  WoXRep3 VARCHAR(60) NOT NULL,
  WoXText4 VARCHAR(60) NOT NULL,
  WoXEx4 DOUBLE PRECISION,
  WoXRep4 VARCHAR(60) NOT NULL,
  WoComment VARCHAR(250) NOT NULL,
  CONSTRAINT PK_Workout PRIMARY KEY (WoNr)
);

CREATE TABLE WorkoutExercisePrograms (
  WoNr INTEGER NOT NULL,
  ExProgId INTEGER NOT NULL,
  CONSTRAINT PK_WorkoutExercisePrograms PRIMARY KEY (WoNr)
);

CREATE TABLE Exercises (
  ExerciseId INTEGER NOT NULL,
  ExerciseName VARCHAR(60) NOT NULL,
  CONSTRAINT PK_Exercises PRIMARY KEY (ExerciseId)
);

CREATE TABLE ExercisePrograms (
  ExProgId INTEGER NOT NULL,
  ExProgName VARCHAR(60) NOT NULL,
  Exercise1 INTEGER,
  Exercise2 INTEGER,
  Exercise3 INTEGER,
  Exercise4 INTEGER,
  Exercise5 INTEGER,
  Exercise6 INTEGER,
  Exercise7 INTEGER,
  Exercise8 INTEGER,
  Exercise9 INTEGER,
  Exercise10 INTEGER,
  Exercise11 INTEGER,
  Exercise12 INTEGER,
  Exercise13 INTEGER,
  Exercise14 INTEGER,
  Exercise15 INTEGER,
  ExComment VARCHAR(250) NOT NULL,
  CONSTRAINT PK_ExercisePrograms PRIMARY KEY (ExProgId)
);

CREATE TABLE Pulse (
  PulseId INTEGER NOT NULL,
  PulseLow INTEGER NOT NULL,
  PulseHigh INTEGER NOT NULL,
  CONSTRAINT PK_Pulse PRIMARY KEY (PulseId)
);

CREATE TABLE Goal (
  GoalNr INTEGER NOT NULL,
  GoalName VARCHAR(100) NOT NULL,
  ActivityShortName VARCHAR(3) NOT NULL,
  GoalType INTEGER NOT NULL,
  GoalFromDate DATE NOT NULL,
  GoalToDate DATE NOT NULL,
  GoalAmount DOUBLE PRECISION NOT NULL,
  GoalAmountType INTEGER NOT NULL,
  GoalComment VARCHAR(250) NOT NULL,
  CONSTRAINT PK_Goal PRIMARY KEY (GoalNr)
);

CREATE TABLE ColumnSettingNames (
  ColumnId INTEGER NOT NULL,
  ColumnSettingName VARCHAR(100) NOT NULL,
  CONSTRAINT PK_ColumnSettingNames PRIMARY KEY (ColumnId)
);

CREATE TABLE ColumnSettings (
  ColumnId INTEGER NOT NULL,
  ColumnSetting VARCHAR(100) NOT NULL
);

CREATE TABLE ExerciseColumns (
  ExerciseNr INTEGER NOT NULL,
  ExerciseId INTEGER NOT NULL,
  CONSTRAINT PK_ExerciseColumns PRIMARY KEY (ExerciseNr)
);

CREATE TABLE ActivityNames (
  ActivityShortName VARCHAR(3) NOT NULL,
  ActivityName VARCHAR(19) NOT NULL,
  SummarySelected INTEGER NOT NULL,
  CONSTRAINT PK_ActivityNames PRIMARY KEY (ActivityShortName)
);

-- The searches filter sessions by date and kind and join every kind table on the session number.
CREATE INDEX IX_TrainingSession_Date ON TrainingSession (SessionDate);
CREATE INDEX IX_TrainingSession_Activity ON TrainingSession (SessionActivity, SessionDate);
CREATE INDEX IX_TrainingSessionCourse_Course ON TrainingSessionCourse (CourseNr);
CREATE INDEX IX_TrainingSessionPulse_Pulse ON TrainingSessionPulse (PulseId);
CREATE INDEX IX_WorkoutExPrograms_Prog ON WorkoutExercisePrograms (ExProgId);
CREATE INDEX IX_ColumnSettings_Id ON ColumnSettings (ColumnId);
CREATE INDEX IX_CourseDescription_Activity ON CourseDescription (CourseActivity);
-- New keys are the highest existing one + 1; max() only reads an index that runs downwards.
CREATE DESCENDING INDEX IX_TrainingSession_NrDesc ON TrainingSession (SessionNr);
CREATE DESCENDING INDEX IX_CourseDescription_NrDesc ON CourseDescription (CourseNr);
