-- Tables of the suite that the program reads, and the program's own DSDF tables.
-- The program creates none of them; corvane-makedb builds a database file from this script.

-- Suite: staff, posts and departments ---------------------------------------
CREATE TABLE 员工档案 (
    工号 TEXT NOT NULL PRIMARY KEY,
    帐号密码 TEXT,
    姓名 TEXT,
    离职日期 TEXT
);

CREATE TABLE 职能部门类别 (
    部门类别代号 TEXT NOT NULL PRIMARY KEY,
    部门类别名称 TEXT
);

CREATE TABLE 岗位类别 (
    岗位类别编号 TEXT NOT NULL PRIMARY KEY,
    岗位类别名称 TEXT
);

CREATE TABLE 职能部门new (
    职能部门编号 TEXT NOT NULL PRIMARY KEY,
    职能部门名称 TEXT,
    职能部门类别代号 TEXT,
    终止日期 TEXT
);

CREATE TABLE 上级部门new (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    职能部门编号 TEXT NOT NULL,
    上级部门编号 TEXT,
    终止日期 TEXT
);

CREATE TABLE 岗位信息new (
    岗位代号 TEXT NOT NULL PRIMARY KEY,
    岗位名称 TEXT,
    职能部门代号 TEXT,
    岗位类别代号 TEXT,
    工号 TEXT
);

CREATE TABLE 岗位员工new (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    员工代号 TEXT NOT NULL,
    岗位代号 TEXT NOT NULL,
    主要岗位 INTEGER NOT NULL DEFAULT 0,
    离岗日期 TEXT
);

CREATE TABLE 专项审核权限表 (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    类型 TEXT,
    部门代号 TEXT,
    岗位代号 TEXT
);

-- Suite: offices, buildings, rooms, owners ------------------------------------
CREATE TABLE 设置管理处 (
    GYD_DH TEXT NOT NULL PRIMARY KEY,
    GYD_Name TEXT,
    商用物业 INTEGER,
    终止日期 TEXT,
    对应部门代号 TEXT
);

CREATE TABLE 授权小区 (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    工号 TEXT NOT NULL,
    管理处代号 TEXT NOT NULL
);

CREATE TABLE 楼表 (
    L_ID INTEGER PRIMARY KEY,
    管理处 TEXT,
    地址1 TEXT, 地址2 TEXT, 地址3 TEXT, 地址4 TEXT,
    字1 TEXT, 字2 TEXT, 字3 TEXT, 字4 TEXT
);
CREATE INDEX 楼表_管理处 ON 楼表 (管理处);

CREATE TABLE 室表 (
    S_ID INTEGER PRIMARY KEY,
    L_ID INTEGER,
    室 TEXT,
    字 TEXT
);
CREATE INDEX 室表_L_ID ON 室表 (L_ID);

CREATE TABLE 业主表 (
    ZH_ID INTEGER PRIMARY KEY,
    S_ID INTEGER,
    姓名 TEXT,
    说明 TEXT
);
CREATE INDEX 业主表_S_ID ON 业主表 (S_ID);

-- The program's own tables ----------------------------------------------------
CREATE TABLE DSDF项目类别 (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    代号 TEXT NOT NULL UNIQUE,
    名称 TEXT,
    上级代号 TEXT,
    级别 INTEGER,
    顶级类别 TEXT,
    备注 TEXT,
    CzyDH TEXT,
    updatedate TEXT
);

CREATE TABLE DSDF开票类型New (
    代号 TEXT NOT NULL PRIMARY KEY,
    名称 TEXT,
    备注 TEXT,
    czydh TEXT,
    updatedate TEXT
);

CREATE TABLE DSDF收款方式New (
    代号 TEXT NOT NULL PRIMARY KEY,
    名称 TEXT,
    备注 TEXT,
    czydh TEXT,
    updatedate TEXT
);

CREATE TABLE DSDF收款记录New (
    SK_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    名称 TEXT,
    对象类型 TEXT,
    项目 TEXT,
    收款日期 TEXT,
    金额 DECIMAL(18, 4),
    摘要 TEXT,
    开票类型 TEXT,
    开票号 TEXT,
    收款方式 TEXT,
    票据号 TEXT,
    收款人 TEXT,
    备注 TEXT,
    CzyDH TEXT,
    updatedate TEXT,
    SC INTEGER NOT NULL DEFAULT 0,
    管理处 TEXT
);
CREATE INDEX DSDF收款记录New_party ON DSDF收款记录New (对象类型, 名称, 收款日期);
CREATE INDEX DSDF收款记录New_office ON DSDF收款记录New (管理处, 收款日期);
-- The balance of an office's item (the unified payments' save check) reads from this index alone.
CREATE INDEX DSDF收款记录New_item ON DSDF收款记录New (管理处, 项目, 对象类型, SC, 金额);

CREATE TABLE DSDF预收记录 (
    YS_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    名称 TEXT,
    对象类型 TEXT,
    收款日期 TEXT,
    金额 DECIMAL(18, 4),
    摘要 TEXT,
    开票类型 TEXT,
    开票号 TEXT,
    收款方式 TEXT,
    票据号 TEXT,
    收款人 TEXT,
    备注 TEXT,
    CzyDH TEXT,
    updatedate TEXT,
    SC INTEGER NOT NULL DEFAULT 0,
    管理处 TEXT
);
-- Covers the advance balance (live advance receipts up to a month) as well as the ledger.
CREATE INDEX DSDF预收记录_party ON DSDF预收记录 (对象类型, 名称, 收款日期, SC, 金额);

CREATE TABLE DSDF付款记录New (
    FK_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    名称 TEXT,
    对象类型 TEXT,
    项目 TEXT,
    付款日期 TEXT,
    金额 DECIMAL(18, 4),
    摘要 TEXT,
    开票类型 TEXT,
    开票号 TEXT,
    付款方式 TEXT,
    票据号 TEXT,
    付款人 TEXT,
    预收支付 INTEGER NOT NULL DEFAULT 0,
    备注 TEXT,
    CzyDH TEXT,
    updatedate TEXT,
    SC INTEGER NOT NULL DEFAULT 0,
    管理处 TEXT
);
-- Covers the advance balance (live advance-funded payments up to a month) as well as the ledger.
CREATE INDEX DSDF付款记录New_party ON DSDF付款记录New (对象类型, 名称, 付款日期, SC, 预收支付, 金额);
CREATE INDEX DSDF付款记录New_office ON DSDF付款记录New (管理处, 付款日期);
-- The balance of an office's item (the unified payments' save check) reads from this index alone.
CREATE INDEX DSDF付款记录New_item ON DSDF付款记录New (管理处, 项目, 对象类型, SC, 金额);

CREATE TABLE DSDF代收代付New (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    FK_ID INTEGER NOT NULL,
    SK_ID INTEGER NOT NULL,
    czydh TEXT,
    updatedate TEXT
);
CREATE INDEX DSDF代收代付New_SK ON DSDF代收代付New (SK_ID);
CREATE INDEX DSDF代收代付New_FK ON DSDF代收代付New (FK_ID);
