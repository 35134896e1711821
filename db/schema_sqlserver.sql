-- Reference SQL Server schema of the tables the program reads and writes.
-- The suite's tables exist in the suite's database; the DSDF tables are created once by an administrator.

-- Suite: staff, posts and departments ---------------------------------------
CREATE TABLE 员工档案 (
    工号 NVARCHAR(20) NOT NULL PRIMARY KEY,
    帐号密码 NVARCHAR(100),
    姓名 NVARCHAR(100),
    离职日期 DATETIME
);

CREATE TABLE 职能部门类别 (
    部门类别代号 NVARCHAR(20) NOT NULL PRIMARY KEY,
    部门类别名称 NVARCHAR(100)
);

CREATE TABLE 岗位类别 (
    岗位类别编号 NVARCHAR(20) NOT NULL PRIMARY KEY,
    岗位类别名称 NVARCHAR(100)
);

CREATE TABLE 职能部门new (
    职能部门编号 NVARCHAR(20) NOT NULL PRIMARY KEY,
    职能部门名称 NVARCHAR(100),
    职能部门类别代号 NVARCHAR(100),
    终止日期 DATETIME
);

CREATE TABLE 上级部门new (
    ID INT IDENTITY(1,1) PRIMARY KEY,
    职能部门编号 NVARCHAR(100) NOT NULL,
    上级部门编号 NVARCHAR(100),
    终止日期 DATETIME
);

CREATE TABLE 岗位信息new (
    岗位代号 NVARCHAR(20) NOT NULL PRIMARY KEY,
    岗位名称 NVARCHAR(100),
    职能部门代号 NVARCHAR(100),
    岗位类别代号 NVARCHAR(100),
    工号 NVARCHAR(100)
);

CREATE TABLE 岗位员工new (
    ID INT IDENTITY(1,1) PRIMARY KEY,
    员工代号 NVARCHAR(100) NOT NULL,
    岗位代号 NVARCHAR(100) NOT NULL,
    主要岗位 BIT NOT NULL DEFAULT 0,
    离岗日期 DATETIME
);

CREATE TABLE 专项审核权限表 (
    ID INT IDENTITY(1,1) PRIMARY KEY,
    类型 NVARCHAR(100),
    部门代号 NVARCHAR(100),
    岗位代号 NVARCHAR(100)
);

-- Suite: offices, buildings, rooms, owners ------------------------------------
CREATE TABLE 设置管理处 (
    GYD_DH NVARCHAR(20) NOT NULL PRIMARY KEY,
    GYD_Name NVARCHAR(100),
    商用物业 SMALLINT,
    终止日期 DATETIME,
    对应部门代号 NVARCHAR(100)
);

CREATE TABLE 授权小区 (
    ID INT IDENTITY(1,1) PRIMARY KEY,
    工号 NVARCHAR(100) NOT NULL,
    管理处代号 NVARCHAR(100) NOT NULL
);

CREATE TABLE 楼表 (
    L_ID INT NOT NULL PRIMARY KEY,
    管理处 NVARCHAR(100),
    地址1 NVARCHAR(100), 地址2 NVARCHAR(100), 地址3 NVARCHAR(100), 地址4 NVARCHAR(100),
    字1 NVARCHAR(100), 字2 NVARCHAR(100), 字3 NVARCHAR(100), 字4 NVARCHAR(100)
);
CREATE INDEX 楼表_管理处 ON 楼表 (管理处);

CREATE TABLE 室表 (
    S_ID INT NOT NULL PRIMARY KEY,
    L_ID INT,
    室 NVARCHAR(100),
    字 NVARCHAR(100)
);
CREATE INDEX 室表_L_ID ON 室表 (L_ID);

CREATE TABLE 业主表 (
    ZH_ID INT NOT NULL PRIMARY KEY,
    S_ID INT,
    姓名 NVARCHAR(100),
    说明 NVARCHAR(100)
);
CREATE INDEX 业主表_S_ID ON 业主表 (S_ID);

-- The program's own tables ----------------------------------------------------
CREATE TABLE DSDF项目类别 (
    ID INT IDENTITY(1,1) PRIMARY KEY,
    代号 NVARCHAR(8) NOT NULL UNIQUE,
    名称 NVARCHAR(100),
    上级代号 NVARCHAR(100),
    级别 INT,
    顶级类别 NVARCHAR(100),
    备注 NVARCHAR(500),
    CzyDH NVARCHAR(100),
    updatedate DATETIME
);

CREATE TABLE DSDF开票类型New (
    代号 NVARCHAR(20) NOT NULL PRIMARY KEY,
    名称 NVARCHAR(100),
    备注 NVARCHAR(500),
    czydh NVARCHAR(100),
    updatedate DATETIME
);

CREATE TABLE DSDF收款方式New (
    代号 NVARCHAR(20) NOT NULL PRIMARY KEY,
    名称 NVARCHAR(100),
    备注 NVARCHAR(500),
    czydh NVARCHAR(100),
    updatedate DATETIME
);

CREATE TABLE DSDF收款记录New (
    SK_ID INT IDENTITY(1,1) PRIMARY KEY,
    名称 NVARCHAR(100),
    对象类型 NVARCHAR(100),
    项目 NVARCHAR(100),
    收款日期 DATETIME,
    金额 DECIMAL(18, 4),
    摘要 NVARCHAR(500),
    开票类型 NVARCHAR(100),
    开票号 NVARCHAR(100),
    收款方式 NVARCHAR(100),
    票据号 NVARCHAR(100),
    收款人 NVARCHAR(100),
    备注 NVARCHAR(500),
    CzyDH NVARCHAR(100),
    updatedate DATETIME,
    SC SMALLINT NOT NULL DEFAULT 0,
    管理处 NVARCHAR(100)
);
CREATE INDEX DSDF收款记录New_party ON DSDF收款记录New (对象类型, 名称, 收款日期);
CREATE INDEX DSDF收款记录New_office ON DSDF收款记录New (管理处, 收款日期);
-- The balance of an office's item (the unified payments' save check) reads from this index alone.
CREATE INDEX DSDF收款记录New_item ON DSDF收款记录New (管理处, 项目, 对象类型) INCLUDE (SC, 金额);

CREATE TABLE DSDF预收记录 (
    YS_ID INT IDENTITY(1,1) PRIMARY KEY,
    名称 NVARCHAR(100),
    对象类型 NVARCHAR(100),
    收款日期 DATETIME,
    金额 DECIMAL(18, 4),
    摘要 NVARCHAR(500),
    开票类型 NVARCHAR(100),
    开票号 NVARCHAR(100),
    收款方式 NVARCHAR(100),
    票据号 NVARCHAR(100),
    收款人 NVARCHAR(100),
    备注 NVARCHAR(500),
    CzyDH NVARCHAR(100),
    updatedate DATETIME,
    SC SMALLINT NOT NULL DEFAULT 0,
    管理处 NVARCHAR(100)
);
-- Covers the advance balance (live advance receipts up to a month) as well as the ledger.
CREATE INDEX DSDF预收记录_party ON DSDF预收记录 (对象类型, 名称, 收款日期) INCLUDE (SC, 金额);

CREATE TABLE DSDF付款记录New (
    FK_ID INT IDENTITY(1,1) PRIMARY KEY,
    名称 NVARCHAR(100),
    对象类型 NVARCHAR(100),
    项目 NVARCHAR(100),
    付款日期 DATETIME,
    金额 DECIMAL(18, 4),
    摘要 NVARCHAR(500),
    开票类型 NVARCHAR(100),
    开票号 NVARCHAR(100),
    付款方式 NVARCHAR(100),
    票据号 NVARCHAR(100),
    付款人 NVARCHAR(100),
    预收支付 SMALLINT NOT NULL DEFAULT 0,
    备注 NVARCHAR(500),
    CzyDH NVARCHAR(100),
    updatedate DATETIME,
    SC SMALLINT NOT NULL DEFAULT 0,
    管理处 NVARCHAR(100)
);
-- Covers the advance balance (live advance-funded payments up to a month) as well as the ledger.
CREATE INDEX DSDF付款记录New_party ON DSDF付款记录New (对象类型, 名称, 付款日期) INCLUDE (SC, 预收支付, 金额);
CREATE INDEX DSDF付款记录New_office ON DSDF付款记录New (管理处, 付款日期);
-- The balance of an office's item (the unified payments' save check) reads from this index alone.
CREATE INDEX DSDF付款记录New_item ON DSDF付款记录New (管理处, 项目, 对象类型) INCLUDE (SC, 金额);

CREATE TABLE DSDF代收代付New (
    ID INT IDENTITY(1,1) PRIMARY KEY,
    FK_ID INT NOT NULL,
    SK_ID INT NOT NULL,
    czydh NVARCHAR(100),
    updatedate DATETIME
);
CREATE INDEX DSDF代收代付New_SK ON DSDF代收代付New (SK_ID);
CREATE INDEX DSDF代收代付New_FK ON DSDF代收代付New (FK_ID);
