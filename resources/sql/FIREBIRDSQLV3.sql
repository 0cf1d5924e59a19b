/* Domains */
CREATE DOMAIN D_BOOLEAN AS SMALLINT CHECK (VALUE IN (0,1));

CREATE TABLE T_Common (
  C_ID INTEGER NOT NULL,
  C_FileFlag VARCHAR(256) NOT NULL,
  C_MajorVer INTEGER NOT NULL,
  C_MinorVer INTEGER NOT NULL,
  C_RevisionVer INTEGER NOT NULL,
  C_CreateOK D_BOOLEAN NOT NULL,
  CONSTRAINT PK_Common PRIMARY KEY (C_ID));

CREATE TABLE T_User (
  C_ID INTEGER NOT NULL,
  C_Name VARCHAR(256) NOT NULL,
  C_FullName VARCHAR(256),
  C_Active D_BOOLEAN NOT NULL,
  C_Super D_BOOLEAN NOT NULL,
  C_ReadOnly D_BOOLEAN NOT NULL,
  C_CanEditFolder D_BOOLEAN NOT NULL,
  C_CanEditLabelType D_BOOLEAN NOT NULL,
  CONSTRAINT PK_User PRIMARY KEY (C_ID),
  CONSTRAINT I_User_Name UNIQUE (C_Name));

CREATE TABLE T_GlobalFileOptions (
  C_ID INTEGER NOT NULL,
  C_GeneralFileOptions BLOB SUB_TYPE 1,
  C_OtherOptions BLOB SUB_TYPE 0,
  C_ModuleOptions BLOB SUB_TYPE 0,
  C_Categories BLOB SUB_TYPE 0,
  CONSTRAINT PK_GlobalFileOptions PRIMARY KEY (C_ID));

CREATE TABLE T_FileOptions (
  C_ID INTEGER NOT NULL,
  C_UserID INTEGER NOT NULL,
  C_GeneralFileOptions BLOB SUB_TYPE 1,
  C_CalendarTaskPaneGVSetting BLOB SUB_TYPE 1,
  C_GlobalSearchResultGVSetting BLOB SUB_TYPE 1,
  CONSTRAINT PK_FileOptions PRIMARY KEY (C_ID));

CREATE TABLE T_InfoType (
  C_ID INTEGER NOT NULL,
  C_InfoTypeGUID VARCHAR(256) NOT NULL,
  CONSTRAINT PK_InfoType PRIMARY KEY (C_ID),
  CONSTRAINT I_InfoType_InfoTypeGUID UNIQUE (C_InfoTypeGUID));

CREATE TABLE T_Calendar (
  C_ID INTEGER NOT NULL,
  C_CalendarGUID VARCHAR(256) NOT NULL,
  C_Name VARCHAR(256),
  C_IsGregorianCalendar D_BOOLEAN NOT NULL,
  CONSTRAINT PK_Calendar PRIMARY KEY (C_ID),
  CONSTRAINT I_Calendar_CalendarGUID UNIQUE (C_CalendarGUID));

CREATE TABLE T_Folder (
  C_ID INTEGER NOT NULL,
  C_Creator INTEGER DEFAULT 1 NOT NULL,
  C_Modifier INTEGER DEFAULT 1 NOT NULL,
  C_CreationTime TIMESTAMP NOT NULL,
  C_LastModificationTime TIMESTAMP NOT NULL,
  C_ParentID INTEGER,
  C_InfoTypeID INTEGER NOT NULL,
  C_Order INTEGER NOT NULL,
  C_Name VARCHAR(256),
  C_IsDefault D_BOOLEAN NOT NULL,
  CONSTRAINT PK_Folder PRIMARY KEY (C_ID),
  CONSTRAINT I_Folder_InfoTypeID_PID_Name UNIQUE (C_InfoTypeID, C_ParentID, C_Name));

CREATE TABLE T_ViewSetting (
  C_ID INTEGER NOT NULL,
  C_UserID INTEGER NOT NULL,
  C_InfoTypeID INTEGER NOT NULL,
  C_FolderID INTEGER,
  C_ViewSettingType SMALLINT NOT NULL,
  C_GeneralViewSetting BLOB SUB_TYPE 1,
  C_GridViewSetting BLOB SUB_TYPE 1,
  CONSTRAINT PK_ViewSetting PRIMARY KEY (C_ID));

CREATE TABLE T_InfoFolder (
  C_InfoTypeID INTEGER NOT NULL,
  C_InfoID INTEGER NOT NULL,
  C_FolderID INTEGER NOT NULL,
  CONSTRAINT PK_InfoFolder PRIMARY KEY (C_InfoTypeID, C_InfoID, C_FolderID));

CREATE TABLE T_Attachment (
  C_ID INTEGER NOT NULL,
  C_InfoTypeID INTEGER NOT NULL,
  C_InfoID INTEGER NOT NULL,
  C_Data BLOB SUB_TYPE 0,
  CONSTRAINT PK_Attachment PRIMARY KEY (C_ID));

CREATE TABLE T_Contact (
  C_ID INTEGER NOT NULL,
  C_Creator INTEGER DEFAULT 1 NOT NULL,
  C_Modifier INTEGER DEFAULT 1 NOT NULL,
  C_Private D_BOOLEAN NOT NULL,
  C_CreationTime TIMESTAMP NOT NULL,
  C_LastModificationTime TIMESTAMP NOT NULL,
  C_DeletedFlag D_BOOLEAN NOT NULL,
  C_AttachmentFlag D_BOOLEAN NOT NULL,
  C_PhotoFlag D_BOOLEAN NOT NULL,
  C_Priority SMALLINT NOT NULL,
  C_Salutation VARCHAR(256),
  C_FirstName VARCHAR(256),
  C_MiddleName VARCHAR(256),
  C_LastName VARCHAR(256),
  C_FullName VARCHAR(256),
  C_FullNameOrder SMALLINT NOT NULL,
  C_FullNameAbbr VARCHAR(256),
  C_Title VARCHAR(256),
  C_TitleOrder SMALLINT NOT NULL,
  C_TitleAbbr VARCHAR(256),
  C_Nickname VARCHAR(256),
  C_Gender SMALLINT NOT NULL,
  C_Birthday TIMESTAMP,
  C_BirthdayCalendarID INTEGER NOT NULL,
  C_RemindBirthday D_BOOLEAN NOT NULL,
  C_Anniversary TIMESTAMP,
  C_AnniversaryCalendarID INTEGER NOT NULL,
  C_RemindAnniversary D_BOOLEAN NOT NULL,
  C_Spouse VARCHAR(256),
  C_Family VARCHAR(256),
  C_Hobby VARCHAR(256),
  C_Specialty VARCHAR(256),
  C_Strength VARCHAR(256),
  C_Personality VARCHAR(256),
  C_MailingAddressType SMALLINT NOT NULL,
  C_HomeStreet VARCHAR(256),
  C_HomeCity VARCHAR(256),
  C_HomeState VARCHAR(256),
  C_HomeZipcode VARCHAR(256),
  C_HomeCountry VARCHAR(256),
  C_HomePhone VARCHAR(256),
  C_HomePhone2 VARCHAR(256),
  C_HomePhone3 VARCHAR(256),
  C_HomePhone4 VARCHAR(256),
  C_HomeFax VARCHAR(256),
  C_PersonalWebPage VARCHAR(256),
  C_Company VARCHAR(256),
  C_WorkPosition VARCHAR(256),
  C_Department VARCHAR(256),
  C_Office VARCHAR(256),
  C_Chief VARCHAR(256),
  C_Assistant VARCHAR(256),
  C_BusinessStreet VARCHAR(256),
  C_BusinessCity VARCHAR(256),
  C_BusinessState VARCHAR(256),
  C_BusinessZipcode VARCHAR(256),
  C_BusinessCountry VARCHAR(256),
  C_BusinessPhone VARCHAR(256),
  C_BusinessPhone2 VARCHAR(256),
  C_BusinessPhone3 VARCHAR(256),
  C_BusinessPhone4 VARCHAR(256),
  C_BusinessFax VARCHAR(256),
  C_BusinessWebPage VARCHAR(256),
  C_Email VARCHAR(256),
  C_Email2 VARCHAR(256),
  C_Email3 VARCHAR(256),
  C_Email4 VARCHAR(256),
  C_Mobile VARCHAR(256),
  C_Mobile2 VARCHAR(256),
  C_Mobile3 VARCHAR(256),
  C_Mobile4 VARCHAR(256),
  C_IM VARCHAR(256),
  C_IM2 VARCHAR(256),
  C_IM3 VARCHAR(256),
  C_IM4 VARCHAR(256),
  C_Custom1 VARCHAR(256),
  C_Custom2 VARCHAR(256),
  C_Custom3 VARCHAR(256),
  C_Custom4 VARCHAR(256),
  C_Custom5 VARCHAR(256),
  C_Custom6 VARCHAR(256),
  C_Custom7 VARCHAR(256),
  C_Custom8 VARCHAR(256),
  C_Folders VARCHAR(256),
  C_Categories VARCHAR(512),
  C_Contacts VARCHAR(512),
  C_Attachments BLOB SUB_TYPE 1,
  C_Photos BLOB SUB_TYPE 1,
  C_CommentPlainText BLOB SUB_TYPE 1,
  C_Comment BLOB SUB_TYPE 0,
  CONSTRAINT PK_Contact PRIMARY KEY (C_ID));

CREATE TABLE T_ContactPhoto (
  C_ID INTEGER NOT NULL,
  C_ContactID INTEGER NOT NULL,
  C_Data BLOB SUB_TYPE 0,
  CONSTRAINT PK_ContactPhoto PRIMARY KEY (C_ID));

CREATE TABLE T_InfoContact (
  C_InfoTypeID INTEGER NOT NULL,
  C_InfoID INTEGER NOT NULL,
  C_ContactID INTEGER NOT NULL,
  CONSTRAINT PK_InfoContact PRIMARY KEY (C_InfoTypeID, C_InfoID, C_ContactID));

CREATE TABLE T_EventLabel (
  C_ID INTEGER NOT NULL,
  C_DeletedFlag D_BOOLEAN NOT NULL,
  C_Order INTEGER NOT NULL,
  C_Name VARCHAR(256),
  C_LabelType INTEGER NOT NULL,
  C_Color INTEGER NOT NULL,
  CONSTRAINT PK_EventLabel PRIMARY KEY (C_ID));

CREATE TABLE T_Event (
  C_ID INTEGER NOT NULL,
  C_Creator INTEGER DEFAULT 1 NOT NULL,
  C_Modifier INTEGER DEFAULT 1 NOT NULL,
  C_Private D_BOOLEAN NOT NULL,
  C_CreationTime TIMESTAMP NOT NULL,
  C_LastModificationTime TIMESTAMP NOT NULL,
  C_DeletedFlag D_BOOLEAN NOT NULL,
  C_AttachmentFlag D_BOOLEAN NOT NULL,
  C_HasSpecialItem D_BOOLEAN NOT NULL,
  C_DeletedEventItems BLOB SUB_TYPE 1,
  C_LabelID INTEGER DEFAULT 1 NOT NULL,
  C_Content VARCHAR(256),
  C_Place VARCHAR(256),
  C_StartTime TIMESTAMP NOT NULL,
  C_EndTime TIMESTAMP NOT NULL,
  C_WholeDayFlag D_BOOLEAN NOT NULL,
  C_Priority SMALLINT NOT NULL,
  C_RemindType SMALLINT NOT NULL,
  C_RemindBeforeMinutes INTEGER,
  C_RemindSpecialTime TIMESTAMP,
  C_RemindSoundFile VARCHAR(256),
  C_RemindActions BLOB SUB_TYPE 1,
  C_RecurrencePattern SMALLINT NOT NULL,
  C_RecurrenceFrequency INTEGER,
  C_RecurrenceSubPattern SMALLINT,
  C_RecurrenceFestivalIdentifier INTEGER,
  C_CalendarID INTEGER NOT NULL,
  C_Workdays SMALLINT NOT NULL,
  C_FirstDayOfWeek SMALLINT NOT NULL,
  C_RecurrenceRangeType SMALLINT,
  C_RecurrenceStartDate TIMESTAMP,
  C_RecurrenceEndDate TIMESTAMP,
  C_RecurrenceTimes INTEGER,
  C_Folders VARCHAR(256),
  C_Categories VARCHAR(512),
  C_Contacts VARCHAR(512),
  C_Attachments BLOB SUB_TYPE 1,
  C_CommentPlainText BLOB SUB_TYPE 1,
  C_Comment BLOB SUB_TYPE 0,
  CONSTRAINT PK_Event PRIMARY KEY (C_ID));

CREATE TABLE T_ContactEvent (
  C_ContactID INTEGER NOT NULL,
  C_EventID INTEGER NOT NULL,
  C_AnniversaryType SMALLINT NOT NULL,
  CONSTRAINT PK_ContactEvent PRIMARY KEY (C_ContactID, C_EventID, C_AnniversaryType));

CREATE TABLE T_EventItem (
  C_ID INTEGER NOT NULL,
  C_EventID INTEGER NOT NULL,
  C_ScheduledTime TIMESTAMP NOT NULL,
  C_LabelID INTEGER DEFAULT 1 NOT NULL,
  C_Content VARCHAR(256),
  C_Place VARCHAR(256),
  C_StartTime TIMESTAMP NOT NULL,
  C_EndTime TIMESTAMP NOT NULL,
  C_WholeDayFlag D_BOOLEAN NOT NULL,
  C_Priority SMALLINT NOT NULL,
  C_RemindType SMALLINT NOT NULL,
  C_RemindBeforeMinutes INTEGER,
  C_RemindSpecialTime TIMESTAMP,
  C_RemindSoundFile VARCHAR(256),
  C_RemindActions BLOB SUB_TYPE 1,
  C_Comment BLOB SUB_TYPE 0,
  C_UseOwnLabelAndColor D_BOOLEAN NOT NULL,
  C_UseOwnContent D_BOOLEAN NOT NULL,
  C_UseOwnPlace D_BOOLEAN NOT NULL,
  C_UseOwnTimeSetting D_BOOLEAN NOT NULL,
  C_UseOwnPriority D_BOOLEAN NOT NULL,
  C_UseOwnRemindSetting D_BOOLEAN NOT NULL,
  C_UseOwnRemindSoundFile D_BOOLEAN NOT NULL,
  C_UseOwnRemindActions D_BOOLEAN NOT NULL,
  C_UseOwnComment D_BOOLEAN NOT NULL,
  CONSTRAINT PK_EventItem PRIMARY KEY (C_ID));

CREATE TABLE T_TaskLabel (
  C_ID INTEGER NOT NULL,
  C_DeletedFlag D_BOOLEAN NOT NULL,
  C_Order INTEGER NOT NULL,
  C_Name VARCHAR(256),
  C_LabelType INTEGER NOT NULL,
  C_Color INTEGER NOT NULL,
  CONSTRAINT PK_TaskLabel PRIMARY KEY (C_ID));

CREATE TABLE T_Task (
  C_ID INTEGER NOT NULL,
  C_Creator INTEGER DEFAULT 1 NOT NULL,
  C_Modifier INTEGER DEFAULT 1 NOT NULL,
  C_Private D_BOOLEAN NOT NULL,
  C_CreationTime TIMESTAMP NOT NULL,
  C_LastModificationTime TIMESTAMP NOT NULL,
  C_Order DOUBLE PRECISION NOT NULL,
  C_DeletedFlag D_BOOLEAN NOT NULL,
  C_AttachmentFlag D_BOOLEAN NOT NULL,
  C_ParentID INTEGER,
  C_ScheduledTime TIMESTAMP,
  C_RegularTaskID INTEGER,
  C_LabelID INTEGER DEFAULT 1 NOT NULL,
  C_Content VARCHAR(256),
  C_Place VARCHAR(256),
  C_StartTime TIMESTAMP,
  C_EndTime TIMESTAMP,
  C_EndTimeIsNull D_BOOLEAN NOT NULL,
  C_CompletionTime TIMESTAMP,
  C_WholeDayFlag D_BOOLEAN NOT NULL,
  C_Priority SMALLINT NOT NULL,
  C_State SMALLINT NOT NULL,
  C_CompletedFlag D_BOOLEAN NOT NULL,
  C_CompletionPercent SMALLINT NOT NULL,
  C_RemindType SMALLINT NOT NULL,
  C_RemindBeforeMinutes INTEGER,
  C_RemindSpecialTime TIMESTAMP,
  C_RemindSoundFile VARCHAR(256),
  C_RemindActions BLOB SUB_TYPE 1,
  C_FirstDueStartTime TIMESTAMP,
  C_FirstDueEndTime TIMESTAMP,
  C_RecurrencePattern SMALLINT NOT NULL,
  C_RecurrenceFrequency INTEGER,
  C_RecurrenceSubPattern SMALLINT,
  C_RecurrenceOnCompletionTime D_BOOLEAN NOT NULL,
  C_RecurrenceFestivalIdentifier INTEGER,
  C_RecurrenceRemindType SMALLINT,
  C_CalendarID INTEGER NOT NULL,
  C_Workdays SMALLINT NOT NULL,
  C_FirstDayOfWeek SMALLINT NOT NULL,
  C_RecurrenceRangeType SMALLINT,
  C_RecurrenceStartDate TIMESTAMP,
  C_RecurrenceEndDate TIMESTAMP,
  C_RecurrenceTimes INTEGER,
  C_RecurrenceLeftTimes INTEGER,
  C_Folders VARCHAR(256),
  C_Categories VARCHAR(512),
  C_Contacts VARCHAR(512),
  C_Attachments BLOB SUB_TYPE 1,
  C_CommentPlainText BLOB SUB_TYPE 1,
  C_Comment BLOB SUB_TYPE 0,
  CONSTRAINT PK_Task PRIMARY KEY (C_ID));

CREATE TABLE T_Reminder (
  C_ID INTEGER NOT NULL,
  C_UserID INTEGER NOT NULL,
  C_InfoTypeID INTEGER NOT NULL,
  C_InfoID INTEGER NOT NULL,
  C_Content VARCHAR(256),
  C_Place VARCHAR(256),
  C_WholeDayFlag D_BOOLEAN NOT NULL,
  C_ScheduledTime TIMESTAMP,
  C_DueTime TIMESTAMP NOT NULL,
  C_RemindTime TIMESTAMP NOT NULL,
  C_RemindSoundFile VARCHAR(256),
  C_RemindActions BLOB SUB_TYPE 1,
  CONSTRAINT PK_Reminder PRIMARY KEY (C_ID));

CREATE TABLE T_Diary (
  C_ID INTEGER NOT NULL,
  C_Creator INTEGER DEFAULT 1 NOT NULL,
  C_Modifier INTEGER DEFAULT 1 NOT NULL,
  C_Private D_BOOLEAN NOT NULL,
  C_CreationTime TIMESTAMP NOT NULL,
  C_LastModificationTime TIMESTAMP NOT NULL,
  C_DeletedFlag D_BOOLEAN NOT NULL,
  C_AttachmentFlag D_BOOLEAN NOT NULL,
  C_Priority SMALLINT NOT NULL,
  C_IconKind INTEGER,
  C_IconKind2 INTEGER,
  C_Date TIMESTAMP NOT NULL,
  C_Year SMALLINT NOT NULL,
  C_Month SMALLINT NOT NULL,
  C_Title VARCHAR(256),
  C_ContentBrief VARCHAR(256),
  C_ContentPlainText BLOB SUB_TYPE 1,
  C_Folders VARCHAR(256),
  C_Categories VARCHAR(512),
  C_Contacts VARCHAR(512),
  C_Attachments BLOB SUB_TYPE 1,
  C_Content BLOB SUB_TYPE 0,
  CONSTRAINT PK_Diary PRIMARY KEY (C_ID));

CREATE TABLE T_StickyNote (
  C_ID INTEGER NOT NULL,
  C_Creator INTEGER DEFAULT 1 NOT NULL,
  C_Modifier INTEGER DEFAULT 1 NOT NULL,
  C_Private D_BOOLEAN NOT NULL,
  C_CreationTime TIMESTAMP NOT NULL,
  C_LastModificationTime TIMESTAMP NOT NULL,
  C_DeletedFlag D_BOOLEAN NOT NULL,
  C_AttachmentFlag D_BOOLEAN NOT NULL,
  C_Priority SMALLINT NOT NULL,
  C_ShowOnDesktop D_BOOLEAN NOT NULL,
  C_Folders VARCHAR(256),
  C_Categories VARCHAR(512),
  C_Contacts VARCHAR(512),
  C_Attachments BLOB SUB_TYPE 1,
  C_Content BLOB SUB_TYPE 1,
  C_Settings BLOB SUB_TYPE 1,
  C_FormBounds BLOB SUB_TYPE 1,
  CONSTRAINT PK_StickyNote PRIMARY KEY (C_ID));

CREATE TABLE T_UserStickyNote (
  C_StickyNoteID INTEGER NOT NULL,
  C_UserID INTEGER NOT NULL,
  C_ShowOnDesktop D_BOOLEAN NOT NULL,
  C_Settings BLOB SUB_TYPE 1,
  C_FormBounds BLOB SUB_TYPE 1,
  CONSTRAINT PK_UserStickyNote PRIMARY KEY (C_StickyNoteID, C_UserID));

CREATE TABLE T_Note (
  C_ID INTEGER NOT NULL,
  C_Creator INTEGER DEFAULT 1 NOT NULL,
  C_Modifier INTEGER DEFAULT 1 NOT NULL,
  C_Private D_BOOLEAN NOT NULL,
  C_CreationTime TIMESTAMP NOT NULL,
  C_LastModificationTime TIMESTAMP NOT NULL,
  C_DeletedFlag D_BOOLEAN NOT NULL,
  C_AttachmentFlag D_BOOLEAN NOT NULL,
  C_Priority SMALLINT NOT NULL,
  C_Title VARCHAR(256),
  C_ContentBrief VARCHAR(256),
  C_ContentPlainText BLOB SUB_TYPE 1,
  C_Folders VARCHAR(256),
  C_Categories VARCHAR(512),
  C_Contacts VARCHAR(512),
  C_Attachments BLOB SUB_TYPE 1,
  C_Content BLOB SUB_TYPE 0,
  CONSTRAINT PK_Note PRIMARY KEY (C_ID));

CREATE TABLE T_Password (
  C_ID INTEGER NOT NULL,
  C_Creator INTEGER DEFAULT 1 NOT NULL,
  C_Modifier INTEGER DEFAULT 1 NOT NULL,
  C_Private D_BOOLEAN NOT NULL,
  C_CreationTime TIMESTAMP NOT NULL,
  C_LastModificationTime TIMESTAMP NOT NULL,
  C_DeletedFlag D_BOOLEAN NOT NULL,
  C_AttachmentFlag D_BOOLEAN NOT NULL,
  C_Priority SMALLINT NOT NULL,
  C_Title VARCHAR(256),
  C_Location VARCHAR(256),
  C_UserName VARCHAR(256),
  C_AccountID VARCHAR(256),
  C_Password VARCHAR(256),
  C_Folders VARCHAR(256),
  C_Categories VARCHAR(512),
  C_Contacts VARCHAR(512),
  C_Attachments BLOB SUB_TYPE 1,
  C_CommentPlainText BLOB SUB_TYPE 1,
  C_Comment BLOB SUB_TYPE 0,
  CONSTRAINT PK_Password PRIMARY KEY (C_ID));

CREATE TABLE T_SoftRegCode (
  C_ID INTEGER NOT NULL,
  C_Creator INTEGER DEFAULT 1 NOT NULL,
  C_Modifier INTEGER DEFAULT 1 NOT NULL,
  C_Private D_BOOLEAN NOT NULL,
  C_CreationTime TIMESTAMP NOT NULL,
  C_LastModificationTime TIMESTAMP NOT NULL,
  C_DeletedFlag D_BOOLEAN NOT NULL,
  C_AttachmentFlag D_BOOLEAN NOT NULL,
  C_Priority SMALLINT NOT NULL,
  C_SoftwareName VARCHAR(256),
  C_SoftwareVersion VARCHAR(256),
  C_SoftwareURL VARCHAR(256),
  C_RegUserName VARCHAR(256),
  C_RegCode VARCHAR(256),
  C_Folders VARCHAR(256),
  C_Categories VARCHAR(512),
  C_Contacts VARCHAR(512),
  C_Attachments BLOB SUB_TYPE 1,
  C_CommentPlainText BLOB SUB_TYPE 1,
  C_Comment BLOB SUB_TYPE 0,
  CONSTRAINT PK_SoftRegCode PRIMARY KEY (C_ID));

CREATE TABLE T_EmailAccount (
  C_ID INTEGER NOT NULL,
  C_Creator INTEGER DEFAULT 1 NOT NULL,
  C_Modifier INTEGER DEFAULT 1 NOT NULL,
  C_Private D_BOOLEAN NOT NULL,
  C_CreationTime TIMESTAMP NOT NULL,
  C_LastModificationTime TIMESTAMP NOT NULL,
  C_DeletedFlag D_BOOLEAN NOT NULL,
  C_AttachmentFlag D_BOOLEAN NOT NULL,
  C_Priority SMALLINT NOT NULL,
  C_EmailAddress VARCHAR(256),
  C_WebmailURL VARCHAR(256),
  C_IncomingHost VARCHAR(256),
  C_IncomingPort INTEGER,
  C_IncomingUserName VARCHAR(256),
  C_IncomingPassword VARCHAR(256),
  C_IncomingUseSecurePasswordAuth D_BOOLEAN NOT NULL,
  C_IncomingRequireSSL D_BOOLEAN NOT NULL,
  C_OutgoingHost VARCHAR(256),
  C_OutgoingPort INTEGER,
  C_OutgoingAuthenticationType SMALLINT NOT NULL,
  C_OutgoingSameAsIncoming D_BOOLEAN NOT NULL,
  C_OutgoingUserName VARCHAR(256),
  C_OutgoingPassword VARCHAR(256),
  C_OutgoingUseSecurePasswordAuth D_BOOLEAN NOT NULL,
  C_OutgoingRequireSSL D_BOOLEAN NOT NULL,
  C_Folders VARCHAR(256),
  C_Categories VARCHAR(512),
  C_Contacts VARCHAR(512),
  C_Attachments BLOB SUB_TYPE 1,
  C_CommentPlainText BLOB SUB_TYPE 1,
  C_Comment BLOB SUB_TYPE 0,
  CONSTRAINT PK_EmailAccount PRIMARY KEY (C_ID));

CREATE TABLE T_FTPAccount (
  C_ID INTEGER NOT NULL,
  C_Creator INTEGER DEFAULT 1 NOT NULL,
  C_Modifier INTEGER DEFAULT 1 NOT NULL,
  C_Private D_BOOLEAN NOT NULL,
  C_CreationTime TIMESTAMP NOT NULL,
  C_LastModificationTime TIMESTAMP NOT NULL,
  C_DeletedFlag D_BOOLEAN NOT NULL,
  C_AttachmentFlag D_BOOLEAN NOT NULL,
  C_Priority SMALLINT NOT NULL,
  C_Name VARCHAR(256),
  C_Host VARCHAR(256),
  C_Port INTEGER,
  C_UserName VARCHAR(256),
  C_Password VARCHAR(256),
  C_Folders VARCHAR(256),
  C_Categories VARCHAR(512),
  C_Contacts VARCHAR(512),
  C_Attachments BLOB SUB_TYPE 1,
  C_CommentPlainText BLOB SUB_TYPE 1,
  C_Comment BLOB SUB_TYPE 0,
  CONSTRAINT PK_FTPAccount PRIMARY KEY (C_ID));

CREATE TABLE T_FavoriteURL (
  C_ID INTEGER NOT NULL,
  C_Creator INTEGER DEFAULT 1 NOT NULL,
  C_Modifier INTEGER DEFAULT 1 NOT NULL,
  C_Private D_BOOLEAN NOT NULL,
  C_CreationTime TIMESTAMP NOT NULL,
  C_LastModificationTime TIMESTAMP NOT NULL,
  C_DeletedFlag D_BOOLEAN NOT NULL,
  C_AttachmentFlag D_BOOLEAN NOT NULL,
  C_Priority SMALLINT NOT NULL,
  C_Title VARCHAR(256),
  C_URL VARCHAR(256),
  C_UserName VARCHAR(256),
  C_Password VARCHAR(256),
  C_Folders VARCHAR(256),
  C_Categories VARCHAR(512),
  C_Contacts VARCHAR(512),
  C_Attachments BLOB SUB_TYPE 1,
  C_CommentPlainText BLOB SUB_TYPE 1,
  C_Comment BLOB SUB_TYPE 0,
  CONSTRAINT PK_FavoriteURL PRIMARY KEY (C_ID));

/* Foreign keys */
ALTER TABLE T_FileOptions ADD CONSTRAINT FK_FileOptions_UserID FOREIGN KEY (C_UserID) REFERENCES T_User (C_ID) ON DELETE CASCADE;
ALTER TABLE T_Folder ADD CONSTRAINT FK_Folder_Creator FOREIGN KEY (C_Creator) REFERENCES T_User (C_ID) ON DELETE SET DEFAULT;
ALTER TABLE T_Folder ADD CONSTRAINT FK_Folder_Modifier FOREIGN KEY (C_Modifier) REFERENCES T_User (C_ID) ON DELETE SET DEFAULT;
ALTER TABLE T_Folder ADD CONSTRAINT FK_Folder_InfoTypeID FOREIGN KEY (C_InfoTypeID) REFERENCES T_InfoType (C_ID);
ALTER TABLE T_ViewSetting ADD CONSTRAINT FK_ViewSetting_UserID FOREIGN KEY (C_UserID) REFERENCES T_User (C_ID) ON DELETE CASCADE;
ALTER TABLE T_ViewSetting ADD CONSTRAINT FK_ViewSetting_InfoTypeID FOREIGN KEY (C_InfoTypeID) REFERENCES T_InfoType (C_ID);
ALTER TABLE T_ViewSetting ADD CONSTRAINT FK_ViewSetting_FolderID FOREIGN KEY (C_FolderID) REFERENCES T_Folder (C_ID) ON DELETE CASCADE;
ALTER TABLE T_InfoFolder ADD CONSTRAINT FK_InfoFolder_InfoTypeID FOREIGN KEY (C_InfoTypeID) REFERENCES T_InfoType (C_ID);
ALTER TABLE T_InfoFolder ADD CONSTRAINT FK_InfoFolder_FolderID FOREIGN KEY (C_FolderID) REFERENCES T_Folder (C_ID) ON DELETE CASCADE;
ALTER TABLE T_Attachment ADD CONSTRAINT FK_Attachment_InfoTypeID FOREIGN KEY (C_InfoTypeID) REFERENCES T_InfoType (C_ID);
ALTER TABLE T_Contact ADD CONSTRAINT FK_Contact_Creator FOREIGN KEY (C_Creator) REFERENCES T_User (C_ID) ON DELETE SET DEFAULT;
ALTER TABLE T_Contact ADD CONSTRAINT FK_Contact_Modifier FOREIGN KEY (C_Modifier) REFERENCES T_User (C_ID) ON DELETE SET DEFAULT;
ALTER TABLE T_Contact ADD CONSTRAINT FK_Contact_BirthdayCalendarID FOREIGN KEY (C_BirthdayCalendarID) REFERENCES T_Calendar (C_ID);
ALTER TABLE T_Contact ADD CONSTRAINT FK_Contact_ACID FOREIGN KEY (C_AnniversaryCalendarID) REFERENCES T_Calendar (C_ID);
ALTER TABLE T_InfoContact ADD CONSTRAINT FK_InfoContact_InfoTypeID FOREIGN KEY (C_InfoTypeID) REFERENCES T_InfoType (C_ID);
ALTER TABLE T_InfoContact ADD CONSTRAINT FK_InfoContact_ContactID FOREIGN KEY (C_ContactID) REFERENCES T_Contact (C_ID) ON DELETE CASCADE;
ALTER TABLE T_Event ADD CONSTRAINT FK_Event_Creator FOREIGN KEY (C_Creator) REFERENCES T_User (C_ID) ON DELETE SET DEFAULT;
ALTER TABLE T_Event ADD CONSTRAINT FK_Event_Modifier FOREIGN KEY (C_Modifier) REFERENCES T_User (C_ID) ON DELETE SET DEFAULT;
ALTER TABLE T_Event ADD CONSTRAINT FK_Event_LabelID FOREIGN KEY (C_LabelID) REFERENCES T_EventLabel (C_ID) ON DELETE SET DEFAULT;
ALTER TABLE T_Event ADD CONSTRAINT FK_Event_CalendarID FOREIGN KEY (C_CalendarID) REFERENCES T_Calendar (C_ID);
ALTER TABLE T_ContactEvent ADD CONSTRAINT FK_ContactEvent_ContactID FOREIGN KEY (C_ContactID) REFERENCES T_Contact (C_ID) ON DELETE CASCADE;
ALTER TABLE T_ContactEvent ADD CONSTRAINT FK_ContactEvent_EventID FOREIGN KEY (C_EventID) REFERENCES T_Event (C_ID) ON DELETE CASCADE;
ALTER TABLE T_EventItem ADD CONSTRAINT FK_EventItem_EventID FOREIGN KEY (C_EventID) REFERENCES T_Event (C_ID) ON DELETE CASCADE;
ALTER TABLE T_EventItem ADD CONSTRAINT FK_EventItem_LabelID FOREIGN KEY (C_LabelID) REFERENCES T_EventLabel (C_ID) ON DELETE SET DEFAULT;
ALTER TABLE T_Task ADD CONSTRAINT FK_Task_Creator FOREIGN KEY (C_Creator) REFERENCES T_User (C_ID) ON DELETE SET DEFAULT;
ALTER TABLE T_Task ADD CONSTRAINT FK_Task_Modifier FOREIGN KEY (C_Modifier) REFERENCES T_User (C_ID) ON DELETE SET DEFAULT;
ALTER TABLE T_Task ADD CONSTRAINT FK_Task_LabelID FOREIGN KEY (C_LabelID) REFERENCES T_TaskLabel (C_ID) ON DELETE SET DEFAULT;
ALTER TABLE T_Task ADD CONSTRAINT FK_Task_CalendarID FOREIGN KEY (C_CalendarID) REFERENCES T_Calendar (C_ID);
ALTER TABLE T_Reminder ADD CONSTRAINT FK_Reminder_UserID FOREIGN KEY (C_UserID) REFERENCES T_User (C_ID) ON DELETE CASCADE;
ALTER TABLE T_Reminder ADD CONSTRAINT FK_Reminder_InfoTypeID FOREIGN KEY (C_InfoTypeID) REFERENCES T_InfoType (C_ID);
ALTER TABLE T_Diary ADD CONSTRAINT FK_Diary_Creator FOREIGN KEY (C_Creator) REFERENCES T_User (C_ID) ON DELETE SET DEFAULT;
ALTER TABLE T_Diary ADD CONSTRAINT FK_Diary_Modifier FOREIGN KEY (C_Modifier) REFERENCES T_User (C_ID) ON DELETE SET DEFAULT;
ALTER TABLE T_StickyNote ADD CONSTRAINT FK_StickyNote_Creator FOREIGN KEY (C_Creator) REFERENCES T_User (C_ID) ON DELETE SET DEFAULT;
ALTER TABLE T_StickyNote ADD CONSTRAINT FK_StickyNote_Modifier FOREIGN KEY (C_Modifier) REFERENCES T_User (C_ID) ON DELETE SET DEFAULT;
ALTER TABLE T_UserStickyNote ADD CONSTRAINT FK_UserStickyNote_StickyNoteID FOREIGN KEY (C_StickyNoteID) REFERENCES T_StickyNote (C_ID) ON DELETE CASCADE;
ALTER TABLE T_UserStickyNote ADD CONSTRAINT FK_UserStickyNote_UserID FOREIGN KEY (C_UserID) REFERENCES T_User (C_ID) ON DELETE CASCADE;
ALTER TABLE T_Note ADD CONSTRAINT FK_Note_Creator FOREIGN KEY (C_Creator) REFERENCES T_User (C_ID) ON DELETE SET DEFAULT;
ALTER TABLE T_Note ADD CONSTRAINT FK_Note_Modifier FOREIGN KEY (C_Modifier) REFERENCES T_User (C_ID) ON DELETE SET DEFAULT;
ALTER TABLE T_Password ADD CONSTRAINT FK_Password_Creator FOREIGN KEY (C_Creator) REFERENCES T_User (C_ID) ON DELETE SET DEFAULT;
ALTER TABLE T_Password ADD CONSTRAINT FK_Password_Modifier FOREIGN KEY (C_Modifier) REFERENCES T_User (C_ID) ON DELETE SET DEFAULT;
ALTER TABLE T_SoftRegCode ADD CONSTRAINT FK_SoftRegCode_Creator FOREIGN KEY (C_Creator) REFERENCES T_User (C_ID) ON DELETE SET DEFAULT;
ALTER TABLE T_SoftRegCode ADD CONSTRAINT FK_SoftRegCode_Modifier FOREIGN KEY (C_Modifier) REFERENCES T_User (C_ID) ON DELETE SET DEFAULT;
ALTER TABLE T_EmailAccount ADD CONSTRAINT FK_EmailAccount_Creator FOREIGN KEY (C_Creator) REFERENCES T_User (C_ID) ON DELETE SET DEFAULT;
ALTER TABLE T_EmailAccount ADD CONSTRAINT FK_EmailAccount_Modifier FOREIGN KEY (C_Modifier) REFERENCES T_User (C_ID) ON DELETE SET DEFAULT;
ALTER TABLE T_FTPAccount ADD CONSTRAINT FK_FTPAccount_Creator FOREIGN KEY (C_Creator) REFERENCES T_User (C_ID) ON DELETE SET DEFAULT;
ALTER TABLE T_FTPAccount ADD CONSTRAINT FK_FTPAccount_Modifier FOREIGN KEY (C_Modifier) REFERENCES T_User (C_ID) ON DELETE SET DEFAULT;
ALTER TABLE T_FavoriteURL ADD CONSTRAINT FK_FavoriteURL_Creator FOREIGN KEY (C_Creator) REFERENCES T_User (C_ID) ON DELETE SET DEFAULT;
ALTER TABLE T_FavoriteURL ADD CONSTRAINT FK_FavoriteURL_Modifier FOREIGN KEY (C_Modifier) REFERENCES T_User (C_ID) ON DELETE SET DEFAULT;
ALTER TABLE T_Folder ADD CONSTRAINT FK_Folder_ParentID FOREIGN KEY (C_ParentID) REFERENCES T_Folder;
ALTER TABLE T_Task ADD CONSTRAINT FK_Task_ParentID FOREIGN KEY (C_ParentID) REFERENCES T_Task ON DELETE CASCADE;
ALTER TABLE T_Task ADD CONSTRAINT FK_Task_RegularTaskID FOREIGN KEY (C_RegularTaskID) REFERENCES T_Task ON DELETE SET NULL;
CREATE INDEX I_Task_Order ON T_Task (C_Order);

/* Generators */
CREATE GENERATOR G_User_ID;
CREATE GENERATOR G_FileOptions_ID;
CREATE GENERATOR G_InfoType_ID;
CREATE GENERATOR G_Calendar_ID;
CREATE GENERATOR G_Folder_ID;
CREATE GENERATOR G_ViewSetting_ID;
CREATE GENERATOR G_Attachment_ID;
CREATE GENERATOR G_Contact_ID;
CREATE GENERATOR G_ContactPhoto_ID;
CREATE GENERATOR G_Event_ID;
CREATE GENERATOR G_EventItem_ID;
CREATE GENERATOR G_Task_ID;
CREATE GENERATOR G_Reminder_ID;
CREATE GENERATOR G_Diary_ID;
CREATE GENERATOR G_StickyNote_ID;
CREATE GENERATOR G_Note_ID;
CREATE GENERATOR G_Password_ID;
CREATE GENERATOR G_SoftRegCode_ID;
CREATE GENERATOR G_EmailAccount_ID;
CREATE GENERATOR G_FTPAccount_ID;
CREATE GENERATOR G_FavoriteURL_ID;

/* Views: private records are seen by super users and by their last modifier; per-user rows by their user */
CREATE VIEW V_FileOptions AS SELECT * FROM T_FileOptions WHERE C_UserID = (SELECT U.C_ID FROM T_User U WHERE U.C_Name = USER);
CREATE VIEW V_ViewSetting AS SELECT * FROM T_ViewSetting WHERE C_UserID = (SELECT U.C_ID FROM T_User U WHERE U.C_Name = USER);
CREATE VIEW V_Contact AS SELECT * FROM T_Contact R WHERE R.C_Private = 0 OR EXISTS (SELECT 1 FROM T_User U WHERE U.C_Name = USER AND (U.C_Super = 1 OR U.C_ID = R.C_Modifier));
CREATE VIEW V_Event AS SELECT * FROM T_Event R WHERE R.C_Private = 0 OR EXISTS (SELECT 1 FROM T_User U WHERE U.C_Name = USER AND (U.C_Super = 1 OR U.C_ID = R.C_Modifier));
CREATE VIEW V_Task AS SELECT * FROM T_Task R WHERE R.C_Private = 0 OR EXISTS (SELECT 1 FROM T_User U WHERE U.C_Name = USER AND (U.C_Super = 1 OR U.C_ID = R.C_Modifier));
CREATE VIEW V_Diary AS SELECT * FROM T_Diary R WHERE R.C_Private = 0 OR EXISTS (SELECT 1 FROM T_User U WHERE U.C_Name = USER AND (U.C_Super = 1 OR U.C_ID = R.C_Modifier));
CREATE VIEW V_StickyNote AS SELECT * FROM T_StickyNote R WHERE R.C_Private = 0 OR EXISTS (SELECT 1 FROM T_User U WHERE U.C_Name = USER AND (U.C_Super = 1 OR U.C_ID = R.C_Modifier));
CREATE VIEW V_Note AS SELECT * FROM T_Note R WHERE R.C_Private = 0 OR EXISTS (SELECT 1 FROM T_User U WHERE U.C_Name = USER AND (U.C_Super = 1 OR U.C_ID = R.C_Modifier));
CREATE VIEW V_Password AS SELECT * FROM T_Password R WHERE R.C_Private = 0 OR EXISTS (SELECT 1 FROM T_User U WHERE U.C_Name = USER AND (U.C_Super = 1 OR U.C_ID = R.C_Modifier));
CREATE VIEW V_SoftRegCode AS SELECT * FROM T_SoftRegCode R WHERE R.C_Private = 0 OR EXISTS (SELECT 1 FROM T_User U WHERE U.C_Name = USER AND (U.C_Super = 1 OR U.C_ID = R.C_Modifier));
CREATE VIEW V_EmailAccount AS SELECT * FROM T_EmailAccount R WHERE R.C_Private = 0 OR EXISTS (SELECT 1 FROM T_User U WHERE U.C_Name = USER AND (U.C_Super = 1 OR U.C_ID = R.C_Modifier));
CREATE VIEW V_FTPAccount AS SELECT * FROM T_FTPAccount R WHERE R.C_Private = 0 OR EXISTS (SELECT 1 FROM T_User U WHERE U.C_Name = USER AND (U.C_Super = 1 OR U.C_ID = R.C_Modifier));
CREATE VIEW V_FavoriteURL AS SELECT * FROM T_FavoriteURL R WHERE R.C_Private = 0 OR EXISTS (SELECT 1 FROM T_User U WHERE U.C_Name = USER AND (U.C_Super = 1 OR U.C_ID = R.C_Modifier));
CREATE VIEW V_Reminder AS SELECT * FROM T_Reminder WHERE C_UserID = (SELECT U.C_ID FROM T_User U WHERE U.C_Name = USER);
CREATE VIEW V_UserStickyNote AS SELECT * FROM T_UserStickyNote WHERE C_UserID = (SELECT U.C_ID FROM T_User U WHERE U.C_Name = USER);
CREATE VIEW V_Task_All AS SELECT C_ID, C_Order, C_DeletedFlag, C_ParentID FROM T_Task;

SET TERM ^ ;

CREATE TRIGGER BDO_Contact FOR T_Contact ACTIVE BEFORE DELETE POSITION 0 AS
BEGIN
  DELETE FROM T_InfoFolder WHERE C_InfoTypeID = 1 AND C_InfoID = OLD.C_ID;
  DELETE FROM T_Attachment WHERE C_InfoTypeID = 1 AND C_InfoID = OLD.C_ID;
  DELETE FROM T_InfoContact WHERE C_InfoTypeID = 1 AND C_InfoID = OLD.C_ID;
  DELETE FROM T_ContactPhoto WHERE C_ContactID = OLD.C_ID;
END^

CREATE TRIGGER BDO_Event FOR T_Event ACTIVE BEFORE DELETE POSITION 0 AS
BEGIN
  DELETE FROM T_InfoFolder WHERE C_InfoTypeID = 2 AND C_InfoID = OLD.C_ID;
  DELETE FROM T_Attachment WHERE C_InfoTypeID = 2 AND C_InfoID = OLD.C_ID;
  DELETE FROM T_InfoContact WHERE C_InfoTypeID = 2 AND C_InfoID = OLD.C_ID;
  DELETE FROM T_Reminder WHERE C_InfoTypeID = 2 AND C_InfoID = OLD.C_ID;
END^

CREATE TRIGGER BDO_Task FOR T_Task ACTIVE BEFORE DELETE POSITION 0 AS
BEGIN
  DELETE FROM T_InfoFolder WHERE C_InfoTypeID = 3 AND C_InfoID = OLD.C_ID;
  DELETE FROM T_Attachment WHERE C_InfoTypeID = 3 AND C_InfoID = OLD.C_ID;
  DELETE FROM T_InfoContact WHERE C_InfoTypeID = 3 AND C_InfoID = OLD.C_ID;
  DELETE FROM T_Reminder WHERE C_InfoTypeID = 3 AND C_InfoID = OLD.C_ID;
END^

CREATE TRIGGER BDO_Diary FOR T_Diary ACTIVE BEFORE DELETE POSITION 0 AS
BEGIN
  DELETE FROM T_InfoFolder WHERE C_InfoTypeID = 4 AND C_InfoID = OLD.C_ID;
  DELETE FROM T_Attachment WHERE C_InfoTypeID = 4 AND C_InfoID = OLD.C_ID;
  DELETE FROM T_InfoContact WHERE C_InfoTypeID = 4 AND C_InfoID = OLD.C_ID;
END^

CREATE TRIGGER BDO_StickyNote FOR T_StickyNote ACTIVE BEFORE DELETE POSITION 0 AS
BEGIN
  DELETE FROM T_InfoFolder WHERE C_InfoTypeID = 6 AND C_InfoID = OLD.C_ID;
  DELETE FROM T_Attachment WHERE C_InfoTypeID = 6 AND C_InfoID = OLD.C_ID;
  DELETE FROM T_InfoContact WHERE C_InfoTypeID = 6 AND C_InfoID = OLD.C_ID;
END^

CREATE TRIGGER BDO_Note FOR T_Note ACTIVE BEFORE DELETE POSITION 0 AS
BEGIN
  DELETE FROM T_InfoFolder WHERE C_InfoTypeID = 5 AND C_InfoID = OLD.C_ID;
  DELETE FROM T_Attachment WHERE C_InfoTypeID = 5 AND C_InfoID = OLD.C_ID;
  DELETE FROM T_InfoContact WHERE C_InfoTypeID = 5 AND C_InfoID = OLD.C_ID;
END^

CREATE TRIGGER BDO_Password FOR T_Password ACTIVE BEFORE DELETE POSITION 0 AS
BEGIN
  DELETE FROM T_InfoFolder WHERE C_InfoTypeID = 7 AND C_InfoID = OLD.C_ID;
  DELETE FROM T_Attachment WHERE C_InfoTypeID = 7 AND C_InfoID = OLD.C_ID;
  DELETE FROM T_InfoContact WHERE C_InfoTypeID = 7 AND C_InfoID = OLD.C_ID;
END^

CREATE TRIGGER BDO_SoftRegCode FOR T_SoftRegCode ACTIVE BEFORE DELETE POSITION 0 AS
BEGIN
  DELETE FROM T_InfoFolder WHERE C_InfoTypeID = 8 AND C_InfoID = OLD.C_ID;
  DELETE FROM T_Attachment WHERE C_InfoTypeID = 8 AND C_InfoID = OLD.C_ID;
  DELETE FROM T_InfoContact WHERE C_InfoTypeID = 8 AND C_InfoID = OLD.C_ID;
END^

CREATE TRIGGER BDO_EmailAccount FOR T_EmailAccount ACTIVE BEFORE DELETE POSITION 0 AS
BEGIN
  DELETE FROM T_InfoFolder WHERE C_InfoTypeID = 9 AND C_InfoID = OLD.C_ID;
  DELETE FROM T_Attachment WHERE C_InfoTypeID = 9 AND C_InfoID = OLD.C_ID;
  DELETE FROM T_InfoContact WHERE C_InfoTypeID = 9 AND C_InfoID = OLD.C_ID;
END^

CREATE TRIGGER BDO_FTPAccount FOR T_FTPAccount ACTIVE BEFORE DELETE POSITION 0 AS
BEGIN
  DELETE FROM T_InfoFolder WHERE C_InfoTypeID = 10 AND C_InfoID = OLD.C_ID;
  DELETE FROM T_Attachment WHERE C_InfoTypeID = 10 AND C_InfoID = OLD.C_ID;
  DELETE FROM T_InfoContact WHERE C_InfoTypeID = 10 AND C_InfoID = OLD.C_ID;
END^

CREATE TRIGGER BDO_FavoriteURL FOR T_FavoriteURL ACTIVE BEFORE DELETE POSITION 0 AS
BEGIN
  DELETE FROM T_InfoFolder WHERE C_InfoTypeID = 11 AND C_InfoID = OLD.C_ID;
  DELETE FROM T_Attachment WHERE C_InfoTypeID = 11 AND C_InfoID = OLD.C_ID;
  DELETE FROM T_InfoContact WHERE C_InfoTypeID = 11 AND C_InfoID = OLD.C_ID;
END^

CREATE TRIGGER ADO_Reminder FOR T_Reminder ACTIVE AFTER DELETE POSITION 0 AS
  DECLARE VARIABLE UserName VARCHAR(256);
  DECLARE VARIABLE EventName VARCHAR(300);
BEGIN
  UserName = NULL;
  SELECT C_Name FROM T_User WHERE C_ID = OLD.C_UserID AND C_Name <> USER INTO :UserName;
  IF (UserName IS NOT NULL) THEN
  BEGIN
    EventName = 'Reminder-' || UserName;
    POST_EVENT EventName;
  END
END^

CREATE TRIGGER AIO_Reminder FOR T_Reminder ACTIVE AFTER INSERT POSITION 0 AS
  DECLARE VARIABLE UserName VARCHAR(256);
  DECLARE VARIABLE EventName VARCHAR(300);
BEGIN
  UserName = NULL;
  SELECT C_Name FROM T_User WHERE C_ID = NEW.C_UserID AND C_Name <> USER INTO :UserName;
  IF (UserName IS NOT NULL) THEN
  BEGIN
    EventName = 'Reminder-' || UserName;
    POST_EVENT EventName;
  END
END^

CREATE TRIGGER AUO_Reminder FOR T_Reminder ACTIVE AFTER UPDATE POSITION 0 AS
  DECLARE VARIABLE UserName VARCHAR(256);
  DECLARE VARIABLE EventName VARCHAR(300);
BEGIN
  UserName = NULL;
  SELECT C_Name FROM T_User WHERE C_ID = NEW.C_UserID AND C_Name <> USER INTO :UserName;
  IF (UserName IS NOT NULL) THEN
  BEGIN
    EventName = 'Reminder-' || UserName;
    POST_EVENT EventName;
  END
END^

CREATE TRIGGER BUO_EventLabel FOR T_EventLabel ACTIVE BEFORE UPDATE POSITION 0 AS
BEGIN
  IF (OLD.C_DeletedFlag = 0 AND NEW.C_DeletedFlag = 1) THEN
  BEGIN
    UPDATE T_Event SET C_LabelID = 1 WHERE C_LabelID = OLD.C_ID;
    UPDATE T_EventItem SET C_LabelID = 1 WHERE C_LabelID = OLD.C_ID;
  END
END^

CREATE TRIGGER BUO_TaskLabel FOR T_TaskLabel ACTIVE BEFORE UPDATE POSITION 0 AS
BEGIN
  IF (OLD.C_DeletedFlag = 0 AND NEW.C_DeletedFlag = 1) THEN
    UPDATE T_Task SET C_LabelID = 1 WHERE C_LabelID = OLD.C_ID;
END^

CREATE TRIGGER BUO_Event FOR T_Event ACTIVE BEFORE UPDATE POSITION 0 AS
  DECLARE VARIABLE LinkCount INTEGER;
  DECLARE VARIABLE ContactID INTEGER;
  DECLARE VARIABLE AnniversaryType SMALLINT;
BEGIN
  IF (OLD.C_DeletedFlag = 0 AND NEW.C_DeletedFlag = 1) THEN
  BEGIN
    SELECT COUNT(*) FROM T_ContactEvent WHERE C_EventID = NEW.C_ID INTO :LinkCount;
    IF (LinkCount = 1) THEN
    BEGIN
      SELECT C_ContactID, C_AnniversaryType FROM T_ContactEvent WHERE C_EventID = NEW.C_ID INTO :ContactID, :AnniversaryType;
      IF (AnniversaryType = 1) THEN
        UPDATE T_Contact SET C_RemindBirthday = 0 WHERE C_ID = :ContactID;
      ELSE IF (AnniversaryType = 2) THEN
        UPDATE T_Contact SET C_RemindAnniversary = 0 WHERE C_ID = :ContactID;
    END
  END
END^

CREATE TRIGGER BUO_StickyNote FOR T_StickyNote ACTIVE BEFORE UPDATE POSITION 0 AS
  DECLARE VARIABLE UserID INTEGER;
BEGIN
  SELECT C_ID FROM T_User WHERE C_Name = USER INTO :UserID;
  IF (EXISTS (SELECT 1 FROM V_UserStickyNote WHERE C_StickyNoteID = NEW.C_ID)) THEN
    UPDATE T_UserStickyNote SET C_ShowOnDesktop = NEW.C_ShowOnDesktop, C_Settings = NEW.C_Settings, C_FormBounds = NEW.C_FormBounds
    WHERE C_StickyNoteID = NEW.C_ID AND C_UserID = :UserID;
  ELSE
    INSERT INTO T_UserStickyNote (C_StickyNoteID, C_UserID, C_ShowOnDesktop, C_Settings, C_FormBounds)
    VALUES (NEW.C_ID, :UserID, NEW.C_ShowOnDesktop, NEW.C_Settings, NEW.C_FormBounds);
  NEW.C_ShowOnDesktop = OLD.C_ShowOnDesktop;
  NEW.C_Settings = OLD.C_Settings;
  NEW.C_FormBounds = OLD.C_FormBounds;
END^

CREATE TRIGGER ADO_StickyNote FOR T_StickyNote ACTIVE AFTER DELETE POSITION 0 AS
  DECLARE VARIABLE UserName VARCHAR(256);
  DECLARE VARIABLE EventName VARCHAR(300);
BEGIN
  FOR SELECT C_Name FROM T_User WHERE C_Active = 1 AND C_Name <> USER AND (OLD.C_Private = 0 OR C_ID = OLD.C_Modifier) INTO :UserName DO
  BEGIN
    EventName = 'StickyNote-' || UserName;
    POST_EVENT EventName;
  END
END^

CREATE TRIGGER AIO_StickyNote FOR T_StickyNote ACTIVE AFTER INSERT POSITION 0 AS
  DECLARE VARIABLE UserName VARCHAR(256);
  DECLARE VARIABLE EventName VARCHAR(300);
BEGIN
  FOR SELECT C_Name FROM T_User WHERE C_Active = 1 AND C_Name <> USER AND (NEW.C_Private = 0 OR C_ID = NEW.C_Modifier) INTO :UserName DO
  BEGIN
    EventName = 'StickyNote-' || UserName;
    POST_EVENT EventName;
  END
END^

CREATE TRIGGER AUO_StickyNote FOR T_StickyNote ACTIVE AFTER UPDATE POSITION 0 AS
  DECLARE VARIABLE UserName VARCHAR(256);
  DECLARE VARIABLE EventName VARCHAR(300);
BEGIN
  FOR SELECT C_Name FROM T_User WHERE C_Active = 1 AND C_Name <> USER AND (OLD.C_Private = 0 OR C_ID = OLD.C_Modifier OR NEW.C_Private = 0 OR C_ID = NEW.C_Modifier) INTO :UserName DO
  BEGIN
    EventName = 'StickyNote-' || UserName;
    POST_EVENT EventName;
  END
END^

CREATE PROCEDURE P_PostEvent (EventName VARCHAR(256), AppendUserNameToEventName D_BOOLEAN DEFAULT 0, PostEventToCurrentUser D_BOOLEAN DEFAULT 0)
AS
  DECLARE VARIABLE UserName VARCHAR(256);
  DECLARE VARIABLE FullName VARCHAR(520);
BEGIN
  IF (AppendUserNameToEventName = 1) THEN
    FOR SELECT C_Name FROM T_User WHERE C_Active = 1 AND (:PostEventToCurrentUser = 1 OR C_Name <> USER) INTO :UserName DO
    BEGIN
      FullName = EventName || '-' || UserName;
      POST_EVENT FullName;
    END
  ELSE
    POST_EVENT EventName;
END^

CREATE PROCEDURE P_StickyNote
RETURNS (
  C_ID INTEGER,
  C_Creator INTEGER,
  C_Modifier INTEGER,
  C_Private D_BOOLEAN,
  C_CreationTime TIMESTAMP,
  C_LastModificationTime TIMESTAMP,
  C_DeletedFlag D_BOOLEAN,
  C_AttachmentFlag D_BOOLEAN,
  C_Priority SMALLINT,
  C_ShowOnDesktop D_BOOLEAN,
  C_Folders VARCHAR(256),
  C_Categories VARCHAR(512),
  C_Contacts VARCHAR(512),
  C_Attachments BLOB SUB_TYPE 1,
  C_Content BLOB SUB_TYPE 1,
  C_Settings BLOB SUB_TYPE 1,
  C_FormBounds BLOB SUB_TYPE 1)
AS
BEGIN
  FOR SELECT S.C_ID, S.C_Creator, S.C_Modifier, S.C_Private, S.C_CreationTime, S.C_LastModificationTime, S.C_DeletedFlag, S.C_AttachmentFlag, S.C_Priority, CASE WHEN U.C_StickyNoteID IS NULL THEN S.C_ShowOnDesktop ELSE U.C_ShowOnDesktop END, S.C_Folders, S.C_Categories, S.C_Contacts, S.C_Attachments, S.C_Content, CASE WHEN U.C_StickyNoteID IS NULL THEN S.C_Settings ELSE U.C_Settings END, CASE WHEN U.C_StickyNoteID IS NULL THEN S.C_FormBounds ELSE U.C_FormBounds END
  FROM V_StickyNote S LEFT JOIN V_UserStickyNote U ON U.C_StickyNoteID = S.C_ID
  INTO :C_ID, :C_Creator, :C_Modifier, :C_Private, :C_CreationTime, :C_LastModificationTime, :C_DeletedFlag, :C_AttachmentFlag, :C_Priority, :C_ShowOnDesktop, :C_Folders, :C_Categories, :C_Contacts, :C_Attachments, :C_Content, :C_Settings, :C_FormBounds
  DO SUSPEND;
END^

SET TERM ; ^


;;;;

REVOKE ALL ON T_Common FROM %USER_NAME%;
REVOKE ALL ON T_User FROM %USER_NAME%;
REVOKE ALL ON T_GlobalFileOptions FROM %USER_NAME%;
REVOKE ALL ON T_FileOptions FROM %USER_NAME%;
REVOKE ALL ON V_FileOptions FROM %USER_NAME%;
REVOKE ALL ON T_InfoType FROM %USER_NAME%;
REVOKE ALL ON T_Calendar FROM %USER_NAME%;
REVOKE ALL ON T_Folder FROM %USER_NAME%;
REVOKE ALL ON T_ViewSetting FROM %USER_NAME%;
REVOKE ALL ON V_ViewSetting FROM %USER_NAME%;
REVOKE ALL ON T_InfoFolder FROM %USER_NAME%;
REVOKE ALL ON T_Attachment FROM %USER_NAME%;
REVOKE ALL ON T_Contact FROM %USER_NAME%;
REVOKE ALL ON V_Contact FROM %USER_NAME%;
REVOKE ALL ON T_ContactPhoto FROM %USER_NAME%;
REVOKE ALL ON T_InfoContact FROM %USER_NAME%;
REVOKE ALL ON T_EventLabel FROM %USER_NAME%;
REVOKE ALL ON T_Event FROM %USER_NAME%;
REVOKE ALL ON V_Event FROM %USER_NAME%;
REVOKE ALL ON T_ContactEvent FROM %USER_NAME%;
REVOKE ALL ON T_EventItem FROM %USER_NAME%;
REVOKE ALL ON T_TaskLabel FROM %USER_NAME%;
REVOKE ALL ON T_Task FROM %USER_NAME%;
REVOKE ALL ON V_Task FROM %USER_NAME%;
REVOKE ALL ON V_Task_All FROM %USER_NAME%;
REVOKE ALL ON T_Reminder FROM %USER_NAME%;
REVOKE ALL ON V_Reminder FROM %USER_NAME%;
REVOKE ALL ON T_Diary FROM %USER_NAME%;
REVOKE ALL ON V_Diary FROM %USER_NAME%;
REVOKE ALL ON T_StickyNote FROM %USER_NAME%;
REVOKE ALL ON V_StickyNote FROM %USER_NAME%;
REVOKE ALL ON T_UserStickyNote FROM %USER_NAME%;
REVOKE ALL ON V_UserStickyNote FROM %USER_NAME%;
REVOKE ALL ON T_Note FROM %USER_NAME%;
REVOKE ALL ON V_Note FROM %USER_NAME%;
REVOKE ALL ON T_Password FROM %USER_NAME%;
REVOKE ALL ON V_Password FROM %USER_NAME%;
REVOKE ALL ON T_SoftRegCode FROM %USER_NAME%;
REVOKE ALL ON V_SoftRegCode FROM %USER_NAME%;
REVOKE ALL ON T_EmailAccount FROM %USER_NAME%;
REVOKE ALL ON V_EmailAccount FROM %USER_NAME%;
REVOKE ALL ON T_FTPAccount FROM %USER_NAME%;
REVOKE ALL ON V_FTPAccount FROM %USER_NAME%;
REVOKE ALL ON T_FavoriteURL FROM %USER_NAME%;
REVOKE ALL ON V_FavoriteURL FROM %USER_NAME%;
REVOKE EXECUTE ON PROCEDURE P_StickyNote FROM %USER_NAME%;
REVOKE EXECUTE ON PROCEDURE P_PostEvent FROM %USER_NAME%;
REVOKE USAGE ON GENERATOR G_User_ID FROM %USER_NAME%;
REVOKE USAGE ON GENERATOR G_FileOptions_ID FROM %USER_NAME%;
REVOKE USAGE ON GENERATOR G_InfoType_ID FROM %USER_NAME%;
REVOKE USAGE ON GENERATOR G_Calendar_ID FROM %USER_NAME%;
REVOKE USAGE ON GENERATOR G_Folder_ID FROM %USER_NAME%;
REVOKE USAGE ON GENERATOR G_ViewSetting_ID FROM %USER_NAME%;
REVOKE USAGE ON GENERATOR G_Attachment_ID FROM %USER_NAME%;
REVOKE USAGE ON GENERATOR G_Contact_ID FROM %USER_NAME%;
REVOKE USAGE ON GENERATOR G_ContactPhoto_ID FROM %USER_NAME%;
REVOKE USAGE ON GENERATOR G_Event_ID FROM %USER_NAME%;
REVOKE USAGE ON GENERATOR G_EventItem_ID FROM %USER_NAME%;
REVOKE USAGE ON GENERATOR G_Task_ID FROM %USER_NAME%;
REVOKE USAGE ON GENERATOR G_Reminder_ID FROM %USER_NAME%;
REVOKE USAGE ON GENERATOR G_Diary_ID FROM %USER_NAME%;
REVOKE USAGE ON GENERATOR G_StickyNote_ID FROM %USER_NAME%;
REVOKE USAGE ON GENERATOR G_Note_ID FROM %USER_NAME%;
REVOKE USAGE ON GENERATOR G_Password_ID FROM %USER_NAME%;
REVOKE USAGE ON GENERATOR G_SoftRegCode_ID FROM %USER_NAME%;
REVOKE USAGE ON GENERATOR G_EmailAccount_ID FROM %USER_NAME%;
REVOKE USAGE ON GENERATOR G_FTPAccount_ID FROM %USER_NAME%;
REVOKE USAGE ON GENERATOR G_FavoriteURL_ID FROM %USER_NAME%;

;;;;

GRANT SELECT ON T_Common TO %USER_NAME%;
GRANT SELECT ON T_User TO %USER_NAME%;
GRANT SELECT ON T_GlobalFileOptions TO %USER_NAME%;
GRANT UPDATE (C_Categories) ON T_GlobalFileOptions TO %USER_NAME%;
GRANT ALL ON V_FileOptions TO %USER_NAME%;
GRANT SELECT ON T_InfoType TO %USER_NAME%;
GRANT SELECT ON T_Calendar TO %USER_NAME%;
GRANT ALL ON T_Folder TO %USER_NAME%;
GRANT ALL ON V_ViewSetting TO %USER_NAME%;
GRANT ALL ON T_InfoFolder TO %USER_NAME%;
GRANT ALL ON T_Attachment TO %USER_NAME%;
GRANT ALL ON V_Contact TO %USER_NAME%;
GRANT ALL ON T_ContactPhoto TO %USER_NAME%;
GRANT ALL ON T_InfoContact TO %USER_NAME%;
GRANT SELECT ON T_EventLabel TO %USER_NAME%;
GRANT ALL ON V_Event TO %USER_NAME%;
GRANT ALL ON T_ContactEvent TO %USER_NAME%;
GRANT ALL ON T_EventItem TO %USER_NAME%;
GRANT SELECT ON T_TaskLabel TO %USER_NAME%;
GRANT ALL ON V_Task TO %USER_NAME%;
GRANT ALL ON V_Task_All TO %USER_NAME%;
GRANT ALL ON T_Reminder TO %USER_NAME%;
GRANT ALL ON V_Reminder TO %USER_NAME%;
GRANT ALL ON V_Diary TO %USER_NAME%;
GRANT ALL ON V_StickyNote TO %USER_NAME%;
GRANT ALL ON V_UserStickyNote TO %USER_NAME%;
GRANT ALL ON V_Note TO %USER_NAME%;
GRANT ALL ON V_Password TO %USER_NAME%;
GRANT ALL ON V_SoftRegCode TO %USER_NAME%;
GRANT ALL ON V_EmailAccount TO %USER_NAME%;
GRANT ALL ON V_FTPAccount TO %USER_NAME%;
GRANT ALL ON V_FavoriteURL TO %USER_NAME%;
GRANT EXECUTE ON PROCEDURE P_StickyNote TO %USER_NAME%;
GRANT EXECUTE ON PROCEDURE P_PostEvent TO %USER_NAME%;
GRANT USAGE ON GENERATOR G_FileOptions_ID TO %USER_NAME%;
GRANT USAGE ON GENERATOR G_Folder_ID TO %USER_NAME%;
GRANT USAGE ON GENERATOR G_ViewSetting_ID TO %USER_NAME%;
GRANT USAGE ON GENERATOR G_Attachment_ID TO %USER_NAME%;
GRANT USAGE ON GENERATOR G_Contact_ID TO %USER_NAME%;
GRANT USAGE ON GENERATOR G_ContactPhoto_ID TO %USER_NAME%;
GRANT USAGE ON GENERATOR G_Event_ID TO %USER_NAME%;
GRANT USAGE ON GENERATOR G_EventItem_ID TO %USER_NAME%;
GRANT USAGE ON GENERATOR G_Task_ID TO %USER_NAME%;
GRANT USAGE ON GENERATOR G_Reminder_ID TO %USER_NAME%;
GRANT USAGE ON GENERATOR G_Diary_ID TO %USER_NAME%;
GRANT USAGE ON GENERATOR G_StickyNote_ID TO %USER_NAME%;
GRANT USAGE ON GENERATOR G_Note_ID TO %USER_NAME%;
GRANT USAGE ON GENERATOR G_Password_ID TO %USER_NAME%;
GRANT USAGE ON GENERATOR G_SoftRegCode_ID TO %USER_NAME%;
GRANT USAGE ON GENERATOR G_EmailAccount_ID TO %USER_NAME%;
GRANT USAGE ON GENERATOR G_FTPAccount_ID TO %USER_NAME%;
GRANT USAGE ON GENERATOR G_FavoriteURL_ID TO %USER_NAME%;

;;;;

GRANT ALL ON T_Common TO %USER_NAME%;
GRANT ALL ON T_User TO %USER_NAME%;
GRANT ALL ON T_GlobalFileOptions TO %USER_NAME%;
GRANT UPDATE (C_Categories) ON T_GlobalFileOptions TO %USER_NAME%;
GRANT ALL ON T_FileOptions TO %USER_NAME%;
GRANT ALL ON V_FileOptions TO %USER_NAME%;
GRANT ALL ON T_InfoType TO %USER_NAME%;
GRANT ALL ON T_Calendar TO %USER_NAME%;
GRANT ALL ON T_Folder TO %USER_NAME%;
GRANT ALL ON T_ViewSetting TO %USER_NAME%;
GRANT ALL ON V_ViewSetting TO %USER_NAME%;
GRANT ALL ON T_InfoFolder TO %USER_NAME%;
GRANT ALL ON T_Attachment TO %USER_NAME%;
GRANT ALL ON T_Contact TO %USER_NAME%;
GRANT ALL ON V_Contact TO %USER_NAME%;
GRANT ALL ON T_ContactPhoto TO %USER_NAME%;
GRANT ALL ON T_InfoContact TO %USER_NAME%;
GRANT ALL ON T_EventLabel TO %USER_NAME%;
GRANT ALL ON T_Event TO %USER_NAME%;
GRANT ALL ON V_Event TO %USER_NAME%;
GRANT ALL ON T_ContactEvent TO %USER_NAME%;
GRANT ALL ON T_EventItem TO %USER_NAME%;
GRANT ALL ON T_TaskLabel TO %USER_NAME%;
GRANT ALL ON T_Task TO %USER_NAME%;
GRANT ALL ON V_Task TO %USER_NAME%;
GRANT ALL ON V_Task_All TO %USER_NAME%;
GRANT ALL ON T_Reminder TO %USER_NAME%;
GRANT ALL ON V_Reminder TO %USER_NAME%;
GRANT ALL ON T_Diary TO %USER_NAME%;
GRANT ALL ON V_Diary TO %USER_NAME%;
GRANT ALL ON T_StickyNote TO %USER_NAME%;
GRANT ALL ON V_StickyNote TO %USER_NAME%;
GRANT ALL ON T_UserStickyNote TO %USER_NAME%;
GRANT ALL ON V_UserStickyNote TO %USER_NAME%;
GRANT ALL ON T_Note TO %USER_NAME%;
GRANT ALL ON V_Note TO %USER_NAME%;
GRANT ALL ON T_Password TO %USER_NAME%;
GRANT ALL ON V_Password TO %USER_NAME%;
GRANT ALL ON T_SoftRegCode TO %USER_NAME%;
GRANT ALL ON V_SoftRegCode TO %USER_NAME%;
GRANT ALL ON T_EmailAccount TO %USER_NAME%;
GRANT ALL ON V_EmailAccount TO %USER_NAME%;
GRANT ALL ON T_FTPAccount TO %USER_NAME%;
GRANT ALL ON V_FTPAccount TO %USER_NAME%;
GRANT ALL ON T_FavoriteURL TO %USER_NAME%;
GRANT ALL ON V_FavoriteURL TO %USER_NAME%;
GRANT EXECUTE ON PROCEDURE P_StickyNote TO %USER_NAME%;
GRANT EXECUTE ON PROCEDURE P_PostEvent TO %USER_NAME%;
GRANT USAGE ON GENERATOR G_User_ID TO %USER_NAME%;
GRANT USAGE ON GENERATOR G_FileOptions_ID TO %USER_NAME%;
GRANT USAGE ON GENERATOR G_InfoType_ID TO %USER_NAME%;
GRANT USAGE ON GENERATOR G_Calendar_ID TO %USER_NAME%;
GRANT USAGE ON GENERATOR G_Folder_ID TO %USER_NAME%;
GRANT USAGE ON GENERATOR G_ViewSetting_ID TO %USER_NAME%;
GRANT USAGE ON GENERATOR G_Attachment_ID TO %USER_NAME%;
GRANT USAGE ON GENERATOR G_Contact_ID TO %USER_NAME%;
GRANT USAGE ON GENERATOR G_ContactPhoto_ID TO %USER_NAME%;
GRANT USAGE ON GENERATOR G_Event_ID TO %USER_NAME%;
GRANT USAGE ON GENERATOR G_EventItem_ID TO %USER_NAME%;
GRANT USAGE ON GENERATOR G_Task_ID TO %USER_NAME%;
GRANT USAGE ON GENERATOR G_Reminder_ID TO %USER_NAME%;
GRANT USAGE ON GENERATOR G_Diary_ID TO %USER_NAME%;
GRANT USAGE ON GENERATOR G_StickyNote_ID TO %USER_NAME%;
GRANT USAGE ON GENERATOR G_Note_ID TO %USER_NAME%;
GRANT USAGE ON GENERATOR G_Password_ID TO %USER_NAME%;
GRANT USAGE ON GENERATOR G_SoftRegCode_ID TO %USER_NAME%;
GRANT USAGE ON GENERATOR G_EmailAccount_ID TO %USER_NAME%;
GRANT USAGE ON GENERATOR G_FTPAccount_ID TO %USER_NAME%;
GRANT USAGE ON GENERATOR G_FavoriteURL_ID TO %USER_NAME%;
